#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/DesktopEntry.h"
#include "platform/Services.h"

namespace plat {

// The arguments of an Exec value with its quoting undone; nullopt when a quote is left open.
std::optional<std::vector<std::string>> splitExec(const std::string& exec);

// The entry's Exec line as a command, its field codes expanded and the first address code
// (%u %U %f %F) kept as the address's place; %c takes the Name for the locale. Empty when the
// line is missing or invalid.
BrowserCommand execCommand(const DesktopEntry& entry, const std::string& locale);

// The command's arguments with the address in its place.
std::vector<std::string> commandWithUrl(const BrowserCommand& command, const std::string& url);

}  // namespace plat
