#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/Processes.h"

// Answers the programs it knows by their exact argument list, any other with `otherwise`.
struct FakeRunner : plat::ProcessRunner {
    using Args = std::vector<std::string>;

    Result run(const Args& args) override {
        ran.push_back(args);
        const auto it = answers.find(args);
        return it == answers.end() ? otherwise : it->second;
    }
    bool start(const Args& args) override {
        started.push_back(args);
        return startWorks;
    }

    void answer(const Args& args, std::string output, bool ok = true) { answers[args] = {ok, std::move(output)}; }

    std::map<Args, Result> answers;
    Result otherwise;  // failed to run
    std::vector<Args> ran, started;
    bool startWorks = true;
};
