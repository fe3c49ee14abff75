#pragma once
#include <set>
#include <string>
#include <vector>

#include "platform/Processes.h"

// Runs and starts every program but those it is told fail, and notes each argument list.
struct FakeRunner : plat::ProcessRunner {
    using Args = std::vector<std::string>;

    bool run(const Args& args) override {
        ran.push_back(args);
        return !failing.contains(args);
    }
    bool start(const Args& args) override {
        started.push_back(args);
        return !failing.contains(args);
    }

    std::set<Args> failing;
    std::vector<Args> ran, started;
};
