#pragma once
#include <string>

#include "platform/desktop/Environment.h"
#include "platform/formats/WholeFile.h"

namespace plat {

// Where the program keeps the files it writes. Each folder ends with '/'.
struct FileLocations {
    bool installed = false;
    std::string settingsFolder;   // for Quorix.ini
    std::string wallpaperFolder;  // for Wall2006.bmp
    // The folders as `openFolders` found them at start; unopened, each use opens them again.
    FileFolder settings, wallpaper;

    FileFolder settingsForReading() const;
    // The folder to write in: the one opened at start for that path, else the path's folder,
    // made first.
    FileFolder settingsForWriting() const;
    FileFolder wallpaperForWriting() const;
};

// The file an installation puts at ../share/velmoracle/ from the program's folder. A
// program with it beside its folder is installed, wherever the tree was unpacked; any
// other program is portable and keeps its files in its own folder.
inline constexpr const char* kInstalledMarker = "share/velmoracle/installed";

// Installed: $XDG_CONFIG_HOME/velmoracle/ and $XDG_DATA_HOME/velmoracle/, with the XDG
// defaults under $HOME (or the password database's home) when they are unset or relative.
// Portable: the program's own folder for both.
FileLocations locate(const std::string& programPath, const Environment& environment = systemEnvironment);

// Opens both folders once, making them first when installed (the program's own folder is taken
// only as itself, not through a link), and clears what killed saves of the two files left there.
void openFolders(FileLocations& locations, const std::string& settingsName, const std::string& wallpaperName);

// Makes the folder and its missing parents (mode 0700, as XDG asks); true when it is there.
bool ensureFolder(const std::string& folder);

}  // namespace plat
