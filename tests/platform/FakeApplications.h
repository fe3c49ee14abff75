#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/DesktopBrowser.h"

// A desktop whose default applications are named in a table; an application is its name.
struct FakeApplications : plat::Applications {
    App defaultFor(const std::string& type) override {
        asked.push_back(type);
        const auto it = defaults.find(type);
        return it == defaults.end() ? App() : std::make_shared<std::string>(it->second);
    }
    bool launch(const App& app, const std::string& uri) override {
        launched.emplace_back(*static_cast<std::string*>(app.get()), uri);
        return true;
    }

    std::map<std::string, std::string> defaults;  // type -> application
    std::vector<std::string> asked;
    std::vector<std::pair<std::string, std::string>> launched;  // application, address
};

// Runs each task at once, on the caller's thread.
inline void runNow(plat::Task task) { task(); }
