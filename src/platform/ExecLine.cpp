/*
 * Turns a desktop entry's Exec line into an argument list with a marked place for an address.
 * execCommand has splitExec undo the quoting, then feeds the words in order to one Expander, and
 * the first bad field code voids the whole command. The place is an argument index and an offset
 * into that argument, so commandWithUrl can insert each address into a fresh copy of the
 * arguments.
 */
#include "platform/ExecLine.h"

#include <string_view>

namespace plat {

namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Between quotes a backslash disappears only before these four; before anything else it stays in
// the word.
bool isQuotedEscape(char c) { return c == '"' || c == '`' || c == '$' || c == '\\'; }

class Expander {
public:
    Expander(const DesktopEntry& entry, const std::string& locale) : entry_(entry), locale_(locale) {}

    // False when the argument holds a field code the rules do not know.
    bool add(const std::string& arg) {
        // Handled apart because a whole %i becomes two arguments or none; inside a longer word it
        // just vanishes.
        if (arg == "%i") return addIcon();
        std::string out;
        bool urlHere = false;
        for (std::size_t i = 0; i < arg.size(); ++i) {
            if (arg[i] != '%') {
                out += arg[i];
                continue;
            }
            if (++i == arg.size()) return false;
            switch (arg[i]) {
                case '%': out += '%'; break;
                case 'u': case 'U': case 'f': case 'F':
                    // Only the first address code sets the place; later ones vanish. The index is
                    // the one this argument gets when pushed below: browser --url=%u gives urlArg
                    // 1 and urlAt 6.
                    if (command.urlArg < 0) {
                        command.urlArg = int(command.args.size());
                        command.urlAt = out.size();
                        urlHere = true;
                    }
                    break;
                case 'c': out += entry_.localized("Name", locale_); break;
                case 'k': out += entry_.path; break;
                case 'i': case 'd': case 'D': case 'n': case 'N': case 'v': case 'm': break;
                default: return false;
            }
        }
        // An argument of codes that stand for nothing is left out.
        if (!out.empty() || urlHere || arg.empty()) command.args.push_back(out);
        return true;
    }

    BrowserCommand command;

private:
    bool addIcon() {
        if (const std::string icon = entry_.value("Icon"); !icon.empty()) {
            command.args.push_back("--icon");
            command.args.push_back(icon);
        }
        return true;
    }

    const DesktopEntry& entry_;
    const std::string& locale_;
};

}  // namespace

std::optional<std::vector<std::string>> splitExec(const std::string& exec) {
    std::vector<std::string> args;
    std::string word;
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') quoted = false;
            else if (c == '\\' && i + 1 < exec.size() && isQuotedEscape(exec[i + 1])) word += exec[++i];
            else word += c;
        } else if (isSeparator(c)) {
            if (inWord) args.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            // Set at an opening quote too, so "" still makes an empty argument.
            inWord = true;
            if (c == '"') quoted = true;
            else word += c;
        }
    }
    if (quoted) return std::nullopt;
    if (inWord) args.push_back(std::move(word));
    return args;
}

BrowserCommand execCommand(const DesktopEntry& entry, const std::string& locale) {
    const std::optional<std::vector<std::string>> args = splitExec(entry.value("Exec"));
    if (!args) return {};
    Expander expander(entry, locale);
    for (const std::string& a : *args)
        if (!expander.add(a)) return {};
    // An urlArg of 0 would make the address itself the program to run.
    if (expander.command.args.empty() || expander.command.args[0].empty() || expander.command.urlArg == 0)
        return {};
    return expander.command;
}

std::vector<std::string> commandWithUrl(const BrowserCommand& command, const std::string& url) {
    std::vector<std::string> args = command.args;
    // With no place recorded the address goes last.
    if (command.urlArg < 0 || std::size_t(command.urlArg) >= args.size())
        args.push_back(url);
    else
        args[std::size_t(command.urlArg)].insert(command.urlAt, url);
    return args;
}

}  // namespace plat
