#pragma once
#include <string>
#include <string_view>
#include <system_error>

namespace plat {

// Messages for the user: what could not be done with which file, why in plain words and what
// to do about it. What is "設定ファイル" or the like; the texts are Japanese as the window is.
std::string cannotWriteMessage(std::string_view what, const std::string& path, std::error_code reason);
std::string cannotReadMessage(std::string_view what, const std::string& path, std::error_code reason,
                              std::string_view outcome);

}  // namespace plat
