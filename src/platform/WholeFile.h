#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace plat {

// Reads the whole file; the error of the first call that failed, or none.
std::error_code readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);

// Replaces the file whole: a new file in the same folder is written, flushed to disk and
// renamed over the old one, so that a reader sees the old file or the new one and never a
// part. On failure raises std::system_error; the old file is left as it was and the new
// one removed. The new file keeps the old one's permissions.
void replaceWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace plat
