#pragma once
#include <string>
#include <utility>

#include "platform/Environment.h"
#include "platform/Processes.h"
#include "platform/Services.h"

namespace plat {

// The running desktop's own wallpaper setting, chosen by XDG_CURRENT_DESKTOP; feh on a bare
// X session. Desktops react only to a changed value, and the file keeps its name from run to
// run, so each run writes whichever of two spellings of the path differs from the one in
// place: the plain path, or the path with "./" before the file name.
class DesktopWallpaper : public Wallpaper {
public:
    DesktopWallpaper(ProcessRunner& runner, Environment env = systemEnvironment)
        : runner_(runner), env_(std::move(env)) {}

    bool setWallpaper(const std::string& bmpPath) override;

private:
    struct Spellings { std::string plain, other; };
    bool setGsettings(const std::string& schema, const std::string& key, const Spellings& value);
    bool setGnome(const std::string& schema, const Spellings& uri);
    bool setXfce(const Spellings& path);
    bool setPlasma(const Spellings& uri);
    bool setRootWindow(const std::string& path);

    ProcessRunner& runner_;
    Environment env_;
};

// "file://" and the path, every byte outside the unreserved characters and '/' percent-encoded.
std::string fileUri(const std::string& absolutePath);

}  // namespace plat
