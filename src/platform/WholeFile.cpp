/*
 * Reads a file into memory and replaces one through a temporary file beside it. replaceWholeFile
 * creates a NewFile, copies the permissions, writes, flushes, closes, renames and then flushes the
 * folder, and that order is what keeps a half-written file from standing under the target's name.
 * Each step throws on failure, and NewFile's destructor then cleans up. Reading reports errors by
 * return value instead.
 */
#include "platform/WholeFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// Takes the error from errno, so it must be called before another system call can change it.
[[noreturn]] void fail(const char* step) { throw std::system_error(errno, std::generic_category(), step); }

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // "/a.ini" gives "/", since the part before its slash is empty; "data/a.ini" gives "data".
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The new file beside the target; closed and removed unless it was renamed into place.
class NewFile {
public:
    explicit NewFile(const std::string& target);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    void takePermissionsOf(const std::string& target);
    void write(std::span<const std::uint8_t> bytes);
    void flushAndClose();
    void renameTo(const std::string& target);

private:
    std::string path_;
    int fd_ = -1;
    bool renamed_ = false;
};

NewFile::NewFile(const std::string& target) {
    for (int attempt = 0; fd_ < 0; ++attempt) {
        path_ = target + ".new" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        // O_EXCL refuses a name that exists, so the destructor can only remove a file made here.
        // For target "a.ini" and process 41 the names run from "a.ini.new41-0" to
        // "a.ini.new41-99"; an error other than EEXIST ends the search at once.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && (errno != EEXIST || attempt == 99)) fail("create");
    }
}

NewFile::~NewFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!renamed_) ::unlink(path_.c_str());
}

void NewFile::takePermissionsOf(const std::string& target) {
    struct stat st {};
    // With no regular file at the target, the mode from creation stays. A read-only mode does not
    // stop the writes that follow, because fd_ is already open.
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::fchmod(fd_, st.st_mode & 07777) != 0)
        fail("chmod");
}

void NewFile::write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("write");
        // write may take fewer bytes than offered; the loop goes on with the rest.
        bytes = bytes.subspan(std::size_t(n));
    }
}

void NewFile::flushAndClose() {
    // Must come before the rename, or a power cut could leave the target's name on a file whose
    // contents never reached the disk.
    if (::fsync(fd_) != 0) fail("fsync");
    const int fd = fd_;
    // Cleared before close, so that the destructor does not close the same number again when close
    // fails.
    fd_ = -1;
    if (::close(fd) != 0) fail("close");
}

void NewFile::renameTo(const std::string& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) fail("rename");
    // From here path_ no longer names the new file, and the destructor leaves it alone.
    renamed_ = true;
}

// So that the rename itself survives a power cut; the file is in place whatever this gives.
void flushFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::error_code readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {errno, std::generic_category()};
    std::uint8_t buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // errno is saved before close can overwrite it. A result of 0 is the end of the file,
            // so an empty file gives no error and no bytes.
            const std::error_code error = n < 0 ? std::error_code(errno, std::generic_category()) : std::error_code();
            ::close(fd);
            // A caller never gets the first part of a file whose reading failed.
            if (error) bytes.clear();
            return error;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
}

void replaceWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    NewFile file(path);
    file.takePermissionsOf(path);
    file.write(bytes);
    file.flushAndClose();
    file.renameTo(path);
    flushFolder(folderOf(path));
}

}  // namespace plat
