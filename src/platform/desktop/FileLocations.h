#pragma once
#include <string>

#include "platform/desktop/Environment.h"

namespace plat {

// Where the program keeps the files it writes. Each folder ends with '/'.
struct FileLocations {
    bool installed = false;
    std::string settingsFolder;   // for Quorix.ini
    std::string wallpaperFolder;  // for Wall2006.bmp
};

// The file an installation puts at ../share/velmoracle/ from the program's folder. A
// program with it beside its folder is installed, wherever the tree was unpacked; any
// other program is portable and keeps its files in its own folder.
inline constexpr const char* kInstalledMarker = "share/velmoracle/installed";

// Installed: $XDG_CONFIG_HOME/velmoracle/ and $XDG_DATA_HOME/velmoracle/, with the XDG
// defaults under $HOME (or the password database's home) when they are unset or relative.
// Portable: the program's own folder for both.
FileLocations locate(const std::string& programPath, const Environment& environment = systemEnvironment);

// Makes the folder and its missing parents (mode 0700, as XDG asks); true when it is there.
bool ensureFolder(const std::string& folder);

}  // namespace plat
