#pragma once
#include <string>
#include <vector>

namespace plat {

// Starts programs with an argument list, never through a shell; args[0] is looked up in PATH.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    // Runs the program to its end, for at most the runner's limit counted from its start, and
    // throws its output away; true when it exited with status 0.
    virtual bool run(const std::vector<std::string>& args) = 0;
    // Starts the program detached and returns at once; false when it could not be started.
    virtual bool start(const std::vector<std::string>& args) = 0;
};

}  // namespace plat
