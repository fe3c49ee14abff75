#pragma once
#include <chrono>
#include <string>
#include <vector>

namespace plat {

// Starts programs with an argument list, never through a shell; args[0] is looked up in PATH.
class ProcessRunner {
public:
    struct Result {
        bool ok = false;  // started and exited with status 0
        std::string output;
    };
    virtual ~ProcessRunner() = default;
    // Runs the program to its end and collects its standard output.
    virtual Result run(const std::vector<std::string>& args) = 0;
    // Starts the program and returns at once; false when it could not be started.
    virtual bool start(const std::vector<std::string>& args) = 0;
};

// The real runner. A program that runs longer than the limit is killed and counts as failed.
// Started programs are detached (double fork into their own session), so they leave no zombie.
class SpawnRunner : public ProcessRunner {
public:
    explicit SpawnRunner(std::chrono::milliseconds limit = std::chrono::seconds(10)) : limit_(limit) {}
    Result run(const std::vector<std::string>& args) override;
    bool start(const std::vector<std::string>& args) override;

private:
    std::chrono::milliseconds limit_;
};

}  // namespace plat
