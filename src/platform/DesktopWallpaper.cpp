/*
 * Sets the desktop picture by running the tool that belongs to the desktop in use. setWallpaper
 * chooses it from XDG_CURRENT_DESKTOP and prepares two spellings of one file name. The setters for
 * desktops that store the name compare it with the plain spelling and write the other one if that
 * is in place, because an unchanged setting gives the desktop nothing to react to when the file
 * behind it is new.
 */
#include "platform/DesktopWallpaper.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <vector>

namespace plat {

namespace {

// Other covers an unknown or unset desktop, where the root window is painted instead.
enum class Desktop { Gnome, Cinnamon, Mate, Xfce, Plasma, Other };

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// XDG_CURRENT_DESKTOP lists names, most specific first ("ubuntu:GNOME", "Budgie:GNOME").
Desktop desktopOf(const std::string& current) {
    // Unknown names are passed over: "ubuntu:GNOME" skips the first and matches the second, in
    // lower case.
    std::istringstream names(current);
    for (std::string name; std::getline(names, name, ':');) {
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

std::string trimmedOutput(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    return s;
}

// The string gsettings prints for a value: 'text' or "text" with backslash escapes.
std::string gvariantString(const std::string& output) {
    const std::string s = trimmedOutput(output);
    // Output that is not enclosed in a matching pair of quotes is returned as it stands, trimmed
    // at the end.
    if (s.size() < 2 || (s[0] != '\'' && s[0] != '"') || s.back() != s[0]) return s;
    std::string out;
    // A backslash gives way to the character behind it, so 'it\'s' becomes it's. The i + 2 test
    // keeps the closing quote from being taken as an escaped character.
    for (std::size_t i = 1; i + 1 < s.size(); ++i) out += s[i] == '\\' && i + 2 < s.size() ? s[++i] : s[i];
    return out;
}

// Picks the property names that end in "/last-image" from a listing with one name per line.
std::vector<std::string> lastImageProperties(const std::string& listing) {
    const std::string suffix = "/last-image";
    std::vector<std::string> props;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        line = trimmedOutput(line);
        if (line.size() > suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
            props.push_back(line);
    }
    return props;
}

// gsettings would also take the bare text, unless it happened to read as another value.
std::string gvariantQuoted(const std::string& s) {
    // Backslashes and single quotes inside are escaped: it's becomes 'it\'s'.
    std::string out = "'";
    for (const char c : s) {
        if (c == '\\' || c == '\'') out += '\\';
        out += c;
    }
    return out + "'";
}

const std::string xfconfChannel = "xfce4-desktop";

}  // namespace

std::string fileUri(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    // Bytes are read as unsigned because they index the hex table; a negative char would point in
    // front of it. A space, 0x20, becomes %20, and a UTF-8 letter is escaped byte by byte.
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

bool DesktopWallpaper::setWallpaper(const std::string& bmpPath) {
    // The path is made absolute because the desktop that reads the setting has a working folder of
    // its own.
    const std::filesystem::path p = std::filesystem::absolute(bmpPath).lexically_normal();
    // For /home/a/b.bmp the other spelling is /home/a/./b.bmp, the same file under a different
    // text. Dots and slashes pass through fileUri unchanged, so the two URIs differ as well.
    const Spellings path{p.string(), (p.parent_path() / "." / p.filename()).string()};
    const Spellings uri{fileUri(path.plain), fileUri(path.other)};
    switch (desktopOf(env_("XDG_CURRENT_DESKTOP"))) {
        case Desktop::Gnome: return setGnome("org.gnome.desktop.background", uri);
        case Desktop::Cinnamon: return setGsettings("org.cinnamon.desktop.background", "picture-uri", uri);
        case Desktop::Mate: return setGsettings("org.mate.background", "picture-filename", path);
        case Desktop::Xfce: return setXfce(path);
        case Desktop::Plasma: return setPlasma(uri);
        case Desktop::Other: break;
    }
    return setRootWindow(path.plain);
}

bool DesktopWallpaper::setGsettings(const std::string& schema, const std::string& key, const Spellings& value) {
    const ProcessRunner::Result now = runner_.run({"gsettings", "get", schema, key});
    // If the value cannot be read, the plain spelling is written. Repeated calls thus alternate
    // between plain and other.
    const bool plainInPlace = now.ok && gvariantString(now.output) == value.plain;
    return runner_.run({"gsettings", "set", schema, key, gvariantQuoted(plainInPlace ? value.other : value.plain)}).ok;
}

// GNOME before 42 has no dark picture; the light one decides.
bool DesktopWallpaper::setGnome(const std::string& schema, const Spellings& uri) {
    const bool ok = setGsettings(schema, "picture-uri", uri);
    setGsettings(schema, "picture-uri-dark", uri);
    return ok;
}

// Every monitor and workspace has a backdrop of its own.
bool DesktopWallpaper::setXfce(const Spellings& path) {
    const ProcessRunner::Result listing = runner_.run({"xfconf-query", "-c", xfconfChannel, "-l"});
    const std::vector<std::string> props = listing.ok ? lastImageProperties(listing.output) : std::vector<std::string>{};
    // Without a listed backdrop nothing can be set, and that counts as failure.
    bool ok = !props.empty();
    for (const std::string& prop : props) {
        const ProcessRunner::Result now = runner_.run({"xfconf-query", "-c", xfconfChannel, "-p", prop});
        const bool plainInPlace = now.ok && trimmedOutput(now.output) == path.plain;
        // The command stands before "&& ok", so a failure on one backdrop does not keep the later
        // ones from being set; the result is true when the whole list succeeded.
        ok = runner_.run({"xfconf-query", "-c", xfconfChannel, "-p", prop, "-s", plainInPlace ? path.other : path.plain}).ok && ok;
    }
    return ok;
}

// The URIs hold no quote or backslash, so they can stand in the script as they are.
bool DesktopWallpaper::setPlasma(const Spellings& uri) {
    // The comparison runs inside Plasma's shell, desktop by desktop, so no value has to be fetched
    // first. The plugin and the config group are selected before the Image key is read or written.
    const std::string script =
        "var plain = '" + uri.plain + "', other = '" + uri.other + "';\n"
        "var all = desktops();\n"
        "for (var i = 0; i < all.length; i++) {\n"
        "    var d = all[i];\n"
        "    d.wallpaperPlugin = 'org.kde.image';\n"
        "    d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];\n"
        "    d.writeConfig('Image', d.readConfig('Image') == plain ? other : plain);\n"
        "}\n";
    // With --print-reply dbus-send waits for the answer, so its exit status tells whether the call
    // was accepted.
    return runner_.run({"dbus-send", "--session", "--dest=org.kde.plasmashell", "--type=method_call",
                        "--print-reply", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript", "string:" + script})
        .ok;
}

bool DesktopWallpaper::setRootWindow(const std::string& path) {
    // feh paints the picture anew on each run, so the plain path serves even when it is the same
    // as last time.
    return runner_.run({"feh", "--bg-center", path}).ok;
}

}  // namespace plat
