#pragma once
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/Environment.h"
#include "platform/desktop/Processes.h"
#include "platform/Services.h"
#include "platform/Worker.h"

namespace plat {

// The settings stores a desktop keeps its wallpaper in. A store, schema or key that is missing
// reads as empty and takes nothing.
class DesktopSettings {
public:
    virtual ~DesktopSettings() = default;
    // GSettings: the GNOME family.
    virtual bool hasGsetting(const std::string& schema, const std::string& key) = 0;
    virtual std::string gsetting(const std::string& schema, const std::string& key) = 0;
    virtual bool setGsetting(const std::string& schema, const std::string& key, const std::string& value) = 0;
    // Xfce's xfconf: every property of the channel, and one property's text.
    virtual std::vector<std::string> xfconfProperties(const std::string& channel) = 0;
    virtual std::string xfconf(const std::string& channel, const std::string& property) = 0;
    virtual bool setXfconf(const std::string& channel, const std::string& property, const std::string& value) = 0;
    // Plasma's shell runs a script of its own.
    virtual bool evaluatePlasmaScript(const std::string& script) = 0;
};

// The running desktop's own wallpaper setting, chosen by XDG_CURRENT_DESKTOP; feh on a bare
// X session. Desktops react only to a changed value, and the file keeps its name from run to
// run, so each run writes whichever of two spellings of the path differs from the one in
// place: the plain path, or the path with "./" before the file name.
class DesktopWallpaper : public Wallpaper {
public:
    // post hands the answer to the user-interface thread; bound counts from each call.
    DesktopWallpaper(DesktopSettings& settings, ProcessRunner& runner, Schedule post,
                     std::chrono::milliseconds bound = std::chrono::seconds(5), Environment env = systemEnvironment)
        : settings_(settings), runner_(runner), post_(std::move(post)), bound_(bound), env_(std::move(env)) {}

    // Runs set beside the window.
    void setWallpaper(const std::string& bmpPath, std::function<void(bool)> done) override;
    // False when the desktop did not take it.
    bool set(const std::string& bmpPath);

private:
    struct Spellings { std::string plain, other; };
    bool setGsetting(const std::string& schema, const std::string& key, const Spellings& value);
    bool setGnome(const std::string& schema, const Spellings& uri);
    bool setXfce(const Spellings& path);
    bool setPlasma(const Spellings& uri);

    DesktopSettings& settings_;
    ProcessRunner& runner_;
    Schedule post_;
    std::chrono::milliseconds bound_;
    Environment env_;
};

// "file://" and the path, every byte outside the unreserved characters and '/' percent-encoded.
std::string fileUri(const std::string& absolutePath);

// The Plasma shell's script that sets every desktop's picture to whichever spelling it has not.
std::string plasmaWallpaperScript(const std::string& plain, const std::string& other);

}  // namespace plat
