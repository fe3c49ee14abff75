/*
 * Locates desktop entry files in the XDG data folders and reads their main group into a map.
 * dataDirs gives the folders in order of precedence, findDesktopEntry searches them for an id, and
 * readDesktopEntry parses the path found. A missing key reads the same as an empty one.
 */
#include "platform/DesktopEntry.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace plat {

namespace fs = std::filesystem;

namespace {

std::string unescape(const std::string& v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (v[i] != '\\' || i + 1 == v.size()) {
            out += v[i];
            continue;
        }
        switch (v[++i]) {
            case 's': out += ' '; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            default: out += '\\'; out += v[i];  // left for the Exec quoting rules
        }
    }
    return out;
}

std::string trimmed(const std::string& s) {
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// "lang_COUNTRY.ENCODING@MODIFIER" gives lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER, lang.
std::vector<std::string> localeCandidates(std::string locale) {
    std::string modifier;
    // The modifier stands after the encoding, so it is saved first; cutting at the dot would
    // otherwise take it away too.
    if (const std::size_t at = locale.find('@'); at != std::string::npos) {
        modifier = locale.substr(at);
        locale.erase(at);
    }
    if (const std::size_t dot = locale.find('.'); dot != std::string::npos) locale.erase(dot);
    const std::size_t bar = locale.find('_');
    const std::string lang = locale.substr(0, bar);
    std::vector<std::string> c;
    // These locales have no translations, and an empty list makes localized return the plain
    // value.
    if (lang.empty() || lang == "C" || lang == "POSIX") return c;
    if (bar != std::string::npos && !modifier.empty()) c.push_back(locale + modifier);
    if (bar != std::string::npos) c.push_back(locale);
    if (!modifier.empty()) c.push_back(lang + modifier);
    c.push_back(lang);
    return c;
}

// A lone "/" is kept, since stripping it would leave no folder at all.
std::string withoutTrailingSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// The XDG rules have relative paths ignored; empty pieces of a list fall away here as well.
void addAbsolute(std::vector<std::string>& dirs, const std::string& dir) {
    if (!dir.empty() && dir[0] == '/') dirs.push_back(withoutTrailingSlash(dir));
}

// A hyphen in an id may stand for a folder boundary, so each one is tried in turn. For
// "a-b-c.desktop" the order is that name itself, a/b-c.desktop, a/b/c.desktop and then
// a-b/c.desktop. The error code keeps an unreadable folder from throwing; it counts as not found.
std::string findIn(const std::string& dir, const std::string& name) {
    std::error_code ec;
    const std::string direct = dir + "/" + name;
    if (fs::is_regular_file(direct, ec)) return direct;
    for (std::size_t i = name.find('-'); i != std::string::npos; i = name.find('-', i + 1)) {
        const std::string sub = dir + "/" + name.substr(0, i);
        // A leading hyphen would give an empty folder name and search the same folder again.
        if (i == 0 || !fs::is_directory(sub, ec)) continue;
        if (std::string found = findIn(sub, name.substr(i + 1)); !found.empty()) return found;
    }
    return {};
}

}  // namespace

std::string DesktopEntry::value(const std::string& key) const {
    const auto it = keys.find(key);
    return it == keys.end() ? std::string{} : it->second;
}

// Tries keys such as "Name[ja_JP]" and "Name[ja]" from the closest match on.
std::string DesktopEntry::localized(const std::string& key, const std::string& locale) const {
    for (const std::string& c : localeCandidates(locale))
        if (const auto it = keys.find(key + "[" + c + "]"); it != keys.end()) return it->second;
    return value(key);
}

// Gives nullopt when the file cannot be opened or has no [Desktop Entry] group; lines without "="
// are passed over.
std::optional<DesktopEntry> readDesktopEntry(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    DesktopEntry entry{path, {}};
    bool inMainGroup = false, sawMainGroup = false;
    std::string line;
    while (std::getline(in, line)) {
        // Files with Windows line ends leave a carriage return behind, which would spoil the
        // comparison of the group name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string t = trimmed(line);
        if (t.empty() || t[0] == '#') continue;
        if (t[0] == '[') {
            // Other groups, such as those of actions, can have a Name and Exec of their own, which
            // must not mix with the main ones.
            inMainGroup = t == "[Desktop Entry]";
            sawMainGroup = sawMainGroup || inMainGroup;
            continue;
        }
        const std::size_t eq = t.find('=');
        if (!inMainGroup || eq == std::string::npos) continue;
        // The first "=" splits the line, so "Exec=app --x=1" keeps "app --x=1" as its value.
        // emplace lets the first of two equal keys stand.
        entry.keys.emplace(trimmed(t.substr(0, eq)), unescape(trimmed(t.substr(eq + 1))));
    }
    if (!sawMainGroup) return std::nullopt;
    return entry;
}

std::vector<std::string> dataDirs(const Environment& env) {
    std::vector<std::string> dirs;
    const std::string dataHome = env("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is treated as unset, and the folder under HOME takes its place.
    if (!dataHome.empty() && dataHome[0] == '/')
        addAbsolute(dirs, dataHome);
    else if (const std::string home = env("HOME"); !home.empty())
        addAbsolute(dirs, withoutTrailingSlash(home) + "/.local/share");
    std::string list = env("XDG_DATA_DIRS");
    if (list.empty()) list = "/usr/local/share/:/usr/share/";
    // Without another colon the piece runs to the end of the list, and b then becomes size + 1,
    // which ends the loop.
    for (std::size_t b = 0; b <= list.size();) {
        const std::size_t colon = std::min(list.find(':', b), list.size());
        addAbsolute(dirs, list.substr(b, colon - b));
        b = colon + 1;
    }
    return dirs;
}

std::string findDesktopEntry(const std::string& id, const std::vector<std::string>& dirs) {
    const std::string suffix = ".desktop";
    // The id becomes part of a path, so one with a slash is refused, as is a bare ".desktop".
    if (id.size() <= suffix.size() || id.find('/') != std::string::npos ||
        id.compare(id.size() - suffix.size(), suffix.size(), suffix) != 0)
        return {};
    // The first folder that has the id wins, so a user's own entry replaces the system's.
    for (const std::string& dir : dirs)
        if (std::string found = findIn(dir + "/applications", id); !found.empty()) return found;
    return {};
}

}  // namespace plat
