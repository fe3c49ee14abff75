#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

namespace plat {

// Why a file was refused, beside the system's own reasons.
enum class FileError {
    NotRegular = 1,  // a pipe, a device, a socket or a folder
    TooLarge,
    UnusableLink,    // a link of another user, or to a file that is missing or not the user's
    KeptUnread,      // not replaced: what it held could not be read
};

const std::error_category& fileErrorCategory();
inline std::error_code make_error_code(FileError e) { return {int(e), fileErrorCategory()}; }

}  // namespace plat

template <>
struct std::is_error_code_enum<plat::FileError> : std::true_type {};

namespace plat {

// Reads a regular file of at most maxBytes whole, without waiting on a pipe or a device. A link
// is followed when it and the file it names belong to the user running the program. Gives the
// reason when it cannot, and then no bytes.
std::error_code readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t maxBytes);

// Replaces the file whole, so that a reader sees the old file or the new one and never a part: a
// new file of a name no one can take in advance, private while it is written, flushed to disk and
// renamed over the old one. It gets the old file's permissions without setuid, setgid or sticky
// bits (the umask's when there was none) and, for root, the old file's owner. A link of the
// user's own to a file of theirs is written through; when the folder takes no new file but the
// file can be written, it is rewritten in place. Raises std::system_error; a failed replacement
// leaves the old file as it was.
void replaceWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace plat
