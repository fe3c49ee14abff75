#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/Processes.h"

// Answers the programs it knows by their exact argument list; any other fails to run.
struct FakeRunner : plat::ProcessRunner {
    using Args = std::vector<std::string>;

    Result run(const Args& args) override {
        ran.push_back(args);
        const auto it = answers.find(args);
        return it == answers.end() ? Result{} : it->second;
    }
    bool start(const Args& args) override {
        started.push_back(args);
        return startWorks;
    }

    void answer(const Args& args, std::string output, bool ok = true) { answers[args] = {ok, std::move(output)}; }

    std::map<Args, Result> answers;
    std::vector<Args> ran, started;
    bool startWorks = true;
};
