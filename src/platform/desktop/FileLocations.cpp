/*
 * Decides where the settings and the wallpaper are kept, and opens those folders. locate() only
 * computes paths; openFolders() then makes and opens them, and the later reading and writing calls
 * reuse the opened folders as long as they still match the paths. Failures to open at start are
 * not reported, since each use can open the folder by path again.
 */
#include "platform/desktop/FileLocations.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plat {
namespace {

// Keeps the closing slash: "/usr/bin/prog" gives "/usr/bin/", and a bare "prog" gives "./".
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// From "/usr/bin/" this looks for "/usr/bin/../share/velmoracle/installed", which must be a
// regular file.
bool isInstalled(const std::string& programFolder) {
    return isFile(programFolder + "../" + kInstalledMarker);
}

std::string withSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string home(const Environment& environment) {
    // An empty HOME counts as unset; after it comes the password database, and "/" when that has
    // no entry.
    if (std::string value = environment("HOME"); !value.empty()) return value;
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "/";
}

// An XDG base folder: the variable when it holds an absolute path, else the default.
std::string baseFolder(const Environment& environment, const char* variable, const char* fallback) {
    const std::string value = environment(variable);
    // A relative value is ignored like an unset one, so the result does not depend on the current
    // directory.
    if (value.starts_with('/')) return withSlash(value);
    return withSlash(home(environment)) + fallback;
}

}  // namespace

FileLocations locate(const std::string& programPath, const Environment& environment) {
    const std::string programFolder = folderOf(programPath);
    if (!isInstalled(programFolder)) return {false, programFolder, programFolder, {}, {}};
    return {true, baseFolder(environment, "XDG_CONFIG_HOME", ".config/") + "velmoracle/",
            baseFolder(environment, "XDG_DATA_HOME", ".local/share/") + "velmoracle/", {}, {}};
}

void openFolders(FileLocations& locations, const std::string& settingsName, const std::string& wallpaperName) {
    std::error_code ignored;
    const auto opened = [&](const std::string& path) {
        if (locations.installed) ensureFolder(path);
        return FileFolder::open(path, !locations.installed, ignored);
    };
    locations.settings = opened(locations.settingsFolder);
    // A portable program has one folder for both, which is opened once and shared.
    locations.wallpaper =
        locations.wallpaperFolder == locations.settingsFolder ? locations.settings : opened(locations.wallpaperFolder);
    removeLeftovers(locations.settings, settingsName);
    removeLeftovers(locations.wallpaper, wallpaperName);
}

namespace {
// The folder taken at start, unless it has been removed since (a user who cleared
// ~/.config/velmoracle while the program ran): then it is made again where it was.
bool removed(const FileFolder& folder) {
    int owned = -1;
    struct stat st {};
    // An open descriptor outlives the folder's removal, and the link count of 0 gives the removal
    // away.
    return ::fstat(folder.use(owned), &st) == 0 && st.st_nlink == 0;
}

FileFolder forWriting(const FileFolder& opened, const std::string& path) {
    // The path is compared as well, so that a folder string changed after start is honoured
    // instead of the old folder.
    if (opened.opened() && opened.path() == path && !removed(opened)) return opened;
    ensureFolder(path);
    return FileFolder(path);
}
}  // namespace

// Unlike the writing calls, reading neither makes the folder nor checks whether it was removed.
FileFolder FileLocations::settingsForReading() const {
    return settings.opened() && settings.path() == settingsFolder ? settings : FileFolder(settingsFolder);
}
FileFolder FileLocations::settingsForWriting() const { return forWriting(settings, settingsFolder); }
FileFolder FileLocations::wallpaperForWriting() const { return forWriting(wallpaper, wallpaperFolder); }

bool ensureFolder(const std::string& folder) {
    if (folder.empty()) return false;
    // The search starts at 1 to pass over the root's slash. "/home/u/.config/" makes "/home",
    // "/home/u" and "/home/u/.config" in turn, parents first, because mkdir makes one level only.
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // The loop stops at the last slash, so a final part without one is made here.
    if (folder.back() != '/' && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    // EEXIST also comes back when a plain file has the name, so the result is checked once more.
    return isFolder(folder);
}

}  // namespace plat
