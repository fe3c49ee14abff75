#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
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

// A folder the program reads and writes in, held open by a descriptor: once opened, every step
// names the folder it was then, so that a path swapped for a link later changes nothing about
// where the program writes. Copies share the one descriptor.
class FileFolder {
public:
    // Not opened: each use opens the folder by its path again.
    FileFolder() = default;
    explicit FileFolder(std::string path);
    // Opened now; with noFollow the folder itself may not be a link. Gives the reason in error.
    static FileFolder open(const std::string& path, bool noFollow, std::error_code& error);

    const std::string& path() const { return path_; }  // ends with '/'
    bool opened() const { return fd_ != nullptr; }
    // The folder's descriptor for one use: the one held, else one opened now by the path (owned
    // by `owned`); -1 with errno set when it cannot be opened.
    int use(int& owned) const;

private:
    std::string path_;
    std::shared_ptr<const int> fd_;
};

// Reads a regular file of at most maxBytes whole, without waiting on a pipe or a device. A link
// is followed when it and the file it names belong to the user running the program. Gives the
// reason when it cannot, and then no bytes.
std::error_code readWholeFile(const FileFolder& folder, const std::string& name, std::vector<std::uint8_t>& bytes,
                              std::size_t maxBytes);
std::error_code readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t maxBytes);

// Replaces the file whole, so that a reader sees the old file or the new one and never a part: a
// new file of a name no one can take in advance (".NAME." and 16 hex digits), private and locked
// while it is written, flushed to disk and renamed over the old one. It gets the old file's
// permissions without setuid, setgid or sticky bits (the umask's when there was none) and, for
// root, the old file's owner. A link of the user's own to a file of theirs is written through;
// when the folder takes no new file but the file can be written, it is rewritten in place.
// Raises std::system_error; a failed replacement leaves the old file as it was.
void replaceWholeFile(const FileFolder& folder, const std::string& name, std::span<const std::uint8_t> bytes);
void replaceWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);

// Removes what killed replacements of NAME left in the folder: the writer's new files of the
// user's own that no live process holds locked. How many went.
int removeLeftovers(const FileFolder& folder, const std::string& name);

// Keeps one descriptor aside from now on, for the writer when every other is taken.
void reserveDescriptor();

}  // namespace plat
