#pragma once
#include <string>
#include <utility>

// A problem met at start, such as why the settings were not read: told once the window shows.
class TStartNotice {
public:
    void keep(std::string text) { StartMessage = std::move(text); }
    // The text the first time, then nothing.
    std::string take() { return std::exchange(StartMessage, {}); }

private:
    std::string StartMessage;
};
