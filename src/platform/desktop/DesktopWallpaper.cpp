/*
 * Sets the wallpaper through whichever store the running desktop uses. setWallpaper runs set on a
 * background thread under a time limit; set builds two spellings of the picture's path and picks a
 * method by desktop. The GSettings and Xfce methods read the value in place and write the other
 * spelling, while Plasma's script makes that choice inside the shell. Nothing about the last
 * choice is kept here: the desktop's own setting is the only memory.
 */
#include "platform/desktop/DesktopWallpaper.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>

namespace plat {

namespace {

enum class Desktop { Gnome, Cinnamon, Mate, Xfce, Plasma, Other };

std::string lower(std::string s) {
    // tolower is undefined for negative values, which a plain char can hold for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// XDG_CURRENT_DESKTOP lists names, most specific first ("ubuntu:GNOME", "Budgie:GNOME").
Desktop desktopOf(const std::string& current) {
    std::istringstream names(current);
    for (std::string name; std::getline(names, name, ':');) {
        // The first name known here decides: "ubuntu:GNOME" passes over "ubuntu" and gives Gnome.
        // An empty variable gives Other.
        name = lower(name);
        if (name == "gnome" || name == "gnome-classic" || name == "gnome-flashback" || name == "unity" ||
            name == "budgie" || name == "pantheon")
            return Desktop::Gnome;
        if (name == "x-cinnamon" || name == "cinnamon") return Desktop::Cinnamon;
        if (name == "mate") return Desktop::Mate;
        if (name == "xfce") return Desktop::Xfce;
        if (name == "kde") return Desktop::Plasma;
    }
    return Desktop::Other;
}

bool endsWith(const std::string& s, const std::string& end) {
    // A string equal to the ending does not count; something must stand before it.
    return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

const std::string xfconfChannel = "xfce4-desktop";

}  // namespace

std::string fileUri(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            uri += char(c);
        } else {
            uri += '%';
            // The high four bits come first: a space (0x20) becomes %20 and an apostrophe (0x27)
            // becomes %27. The unsigned c keeps both indexes within 0 to 15.
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

void DesktopWallpaper::setWallpaper(const std::string& bmpPath, std::function<void(bool)> done) {
    // The job uses this object, which must therefore outlive it, even when the bound has passed.
    // An answer of false at the bound does not undo the change: a slow desktop may still take the
    // picture.
    runBounded([this, bmpPath] { return set(bmpPath); }, bound_, post_, std::move(done));
}

bool DesktopWallpaper::set(const std::string& bmpPath) {
    // Normalizing gives one plain spelling however the caller wrote the path, which the comparison
    // with the stored value relies on.
    const std::filesystem::path p = std::filesystem::absolute(bmpPath).lexically_normal();
    // "/home/a/w.bmp" has "/home/a/./w.bmp" as its other spelling. This one must not be
    // normalized, or the two would be equal.
    const Spellings path{p.string(), (p.parent_path() / "." / p.filename()).string()};
    const Spellings uri{fileUri(path.plain), fileUri(path.other)};
    switch (desktopOf(env_("XDG_CURRENT_DESKTOP"))) {
        case Desktop::Gnome: return setGnome("org.gnome.desktop.background", uri);
        case Desktop::Cinnamon: return setGsetting("org.cinnamon.desktop.background", "picture-uri", uri);
        // MATE's key and Xfce's property hold a file path; the GNOME, Cinnamon and Plasma settings
        // hold a URI.
        case Desktop::Mate: return setGsetting("org.mate.background", "picture-filename", path);
        case Desktop::Xfce: return setXfce(path);
        case Desktop::Plasma: return setPlasma(uri);
        case Desktop::Other: break;
    }
    // feh sets the picture afresh on each run, so one spelling is enough.
    return runner_.run({"feh", "--bg-center", path.plain});
}

bool DesktopWallpaper::setGsetting(const std::string& schema, const std::string& key, const Spellings& value) {
    if (!settings_.hasGsetting(schema, key)) return false;
    // Successive runs alternate: a foreign value gives plain, plain gives other, and other gives
    // plain again.
    const bool plainInPlace = settings_.gsetting(schema, key) == value.plain;
    return settings_.setGsetting(schema, key, plainInPlace ? value.other : value.plain);
}

// One spelling for both pictures, chosen by the light one, so that a write of the dark one that
// came late or not at all cannot keep the two apart. GNOME before 42 has no dark picture.
bool DesktopWallpaper::setGnome(const std::string& schema, const Spellings& uri) {
    if (!settings_.hasGsetting(schema, "picture-uri")) return false;
    const std::string value = settings_.gsetting(schema, "picture-uri") == uri.plain ? uri.other : uri.plain;
    const bool ok = settings_.setGsetting(schema, "picture-uri", value);
    // Only the light picture decides the result; a failure to write the dark one is not reported.
    if (settings_.hasGsetting(schema, "picture-uri-dark")) settings_.setGsetting(schema, "picture-uri-dark", value);
    return ok;
}

// Every monitor and workspace has a backdrop of its own.
bool DesktopWallpaper::setXfce(const Spellings& path) {
    bool found = false, ok = true;
    for (const std::string& prop : settings_.xfconfProperties(xfconfChannel)) {
        // The channel holds other properties too; only those that name a picture may be written.
        if (!endsWith(prop, "/last-image")) continue;
        found = true;
        const bool plainInPlace = settings_.xfconf(xfconfChannel, prop) == path.plain;
        // The write stands before "&& ok" so that one failure does not keep the remaining
        // backdrops from being set.
        ok = settings_.setXfconf(xfconfChannel, prop, plainInPlace ? path.other : path.plain) && ok;
    }
    // With no backdrop property nothing was set, and that counts as failure.
    return found && ok;
}

// The URIs hold no quote or backslash, so they can stand in the script as they are.
std::string plasmaWallpaperScript(const std::string& plain, const std::string& other) {
    return "var plain = '" + plain + "', other = '" + other + "';\n"
           "var all = desktops();\n"
           "for (var i = 0; i < all.length; i++) {\n"
           "    var d = all[i];\n"
           "    d.wallpaperPlugin = 'org.kde.image';\n"
           "    d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];\n"
           "    d.writeConfig('Image', d.readConfig('Image') == plain ? other : plain);\n"
           "}\n";
}

bool DesktopWallpaper::setPlasma(const Spellings& uri) {
    // The script compares desktop by desktop, so desktops that hold different spellings each still
    // get a change.
    return settings_.evaluatePlasmaScript(plasmaWallpaperScript(uri.plain, uri.other));
}

}  // namespace plat
