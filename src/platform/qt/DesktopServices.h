#pragma once
#include <chrono>

#include "platform/desktop/DesktopWallpaper.h"
#include "platform/desktop/Processes.h"
#include "platform/Worker.h"

namespace plat::qt {

// Programs through QProcess. A run is killed when it outlasts the limit, whatever the program
// does with its output, which goes nowhere.
class QtProcessRunner : public ProcessRunner {
public:
    explicit QtProcessRunner(std::chrono::milliseconds limit = std::chrono::seconds(5)) : limit_(limit) {}
    bool run(const std::vector<std::string>& args) override;
    bool start(const std::vector<std::string>& args) override;

private:
    bool runHere(const std::vector<std::string>& args);
    std::chrono::milliseconds limit_;
};

// GSettings through GIO, xfconf and Plasma's shell through Qt D-Bus, each call bounded.
class QtDesktopSettings : public DesktopSettings {
public:
    explicit QtDesktopSettings(std::chrono::milliseconds callLimit = std::chrono::seconds(5)) : limit_(callLimit) {}
    bool hasGsetting(const std::string& schema, const std::string& key) override;
    std::string gsetting(const std::string& schema, const std::string& key) override;
    bool setGsetting(const std::string& schema, const std::string& key, const std::string& value) override;
    std::vector<std::string> xfconfProperties(const std::string& channel) override;
    std::string xfconf(const std::string& channel, const std::string& property) override;
    bool setXfconf(const std::string& channel, const std::string& property, const std::string& value) override;
    bool evaluatePlasmaScript(const std::string& script) override;

private:
    std::chrono::milliseconds limit_;
};

// Runs a task on the user-interface thread, from any thread; dropped once the event loop ends.
void postToUserInterface(Task task);

}  // namespace plat::qt
