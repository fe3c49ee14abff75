#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Environment.h"

namespace plat {

// The [Desktop Entry] group of a desktop entry file, its values unescaped.
struct DesktopEntry {
    std::string path;
    std::map<std::string, std::string> keys;  // localised keys as written: "Name[ja]"

    std::string value(const std::string& key) const;
    // The value for a locale such as "ja_JP.UTF-8", best match first, else the plain value.
    std::string localized(const std::string& key, const std::string& locale) const;
};

std::optional<DesktopEntry> readDesktopEntry(const std::string& path);

// The XDG data folders, the user's first.
std::vector<std::string> dataDirs(const Environment& env);

// The file of a desktop file id ("a-b.desktop" may live at applications/a/b.desktop) in the
// first data folder that has it; empty when none has.
std::string findDesktopEntry(const std::string& id, const std::vector<std::string>& dataDirs);

}  // namespace plat
