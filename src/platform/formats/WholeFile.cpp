/*
 * Reads a file whole within a size limit, and replaces one by renaming a newly written file over
 * it. Both first resolve the path, following a link only if it and its target belong to the
 * effective user. Replacing then holds the folder open and works relative to that descriptor, so
 * that the check, the creation and the rename concern the same folder. Reading reports failures as
 * error codes, while the steps of replacing throw, and guard objects close descriptors and remove
 * an unfinished file on the way out.
 */
#include "platform/formats/WholeFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

class FileErrorCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "file"; }
    std::string message(int e) const override {
        switch (FileError(e)) {
        case FileError::NotRegular: return "not a regular file";
        case FileError::TooLarge: return "file too large";
        case FileError::UnusableLink: return "link of another user or to a file not the user's";
        case FileError::KeptUnread: return "kept as it was: it could not be read";
        }
        return "file error";
    }
};

// Must come before any other call that may change errno.
std::error_code lastError() { return {errno, std::generic_category()}; }

[[noreturn]] void fail(std::error_code e, const char* step) { throw std::system_error(e, step); }
[[noreturn]] void fail(const char* step) { fail(lastError(), step); }

// Closes on every path.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    // Swapping leaves the descriptor held before to the temporary, which closes it.
    Fd& operator=(Fd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Without a slash, npos + 1 wraps to 0 and the whole path is the name.
std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The file a path stands for: the path itself, or where a link of the user's own leads when
// that is a file of theirs. A missing path stands for itself.
std::error_code resolve(const std::string& path, std::string& file) {
    struct stat st {};
    file = path;
    // A missing path is no error yet: reading fails at its own open, and replacing creates the
    // file.
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? std::error_code() : lastError();
    if (!S_ISLNK(st.st_mode)) return {};
    char target[PATH_MAX];
    struct stat t {};
    // realpath goes to the end of a chain of links, and that file's owner is compared; a link that
    // leads nowhere fails here too.
    if (st.st_uid != ::geteuid() || !::realpath(path.c_str(), target) || ::stat(target, &t) != 0 ||
        t.st_uid != ::geteuid())
        return FileError::UnusableLink;
    if (!S_ISREG(t.st_mode)) return FileError::NotRegular;
    file = target;
    return {};
}

// umask() tells the mask only by setting another, which all threads would share for a moment; the
// status file shows it without a change. 022 is assumed when the line is not found.
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Umask:")) return mode_t(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 022;
}

std::string randomPart() {
    std::random_device device;
    char text[17];
    // Two 32-bit values make 16 hex digits, which fill the 17 bytes with the ending null.
    std::snprintf(text, sizeof text, "%08x%08x", unsigned(device()), unsigned(device()));
    return text;
}

void writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("write");
        // A write may take only part of the bytes; the rest goes round again.
        bytes = bytes.subspan(std::size_t(n));
    }
}

void closeChecked(Fd& fd) {
    // Released before the close, so that after a failure the destructor does not close a number
    // that may already belong to another file.
    if (::close(fd.release()) != 0) fail("close");
}

// The folder a file is replaced in, held open so that every step names the same folder.
class Folder {
public:
    explicit Folder(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        // A folder that may be searched but not listed is still one to write in.
        if (fd_.get() < 0 && errno == EACCES) fd_ = Fd(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (fd_.get() < 0) fail("open folder");
    }
    int fd() const { return fd_.get(); }
    // So that the rename itself survives a power cut; the file is in place whatever this gives.
    void flush() const { ::fsync(fd_.get()); }

private:
    Fd fd_;
};

// The new file beside the old one, removed unless it was renamed into place.
class NewFile {
public:
    // A failed creation does not throw: created() stays false and errno keeps the reason, which
    // replaceWholeFile reads to choose its fallback.
    NewFile(const Folder& folder, const std::string& name) : folder_(folder) {
        for (int attempt = 0; fd_.get() < 0; ++attempt) {
            name_ = "." + name + "." + randomPart();
            fd_ = Fd(::openat(folder.fd(), name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            // Another name is drawn only when this one is taken, for 100 tries at most; other
            // errors end the loop at once.
            if (fd_.get() < 0 && (errno != EEXIST || attempt == 99)) return;
        }
        created_ = true;
    }
    ~NewFile() {
        if (created_ && !renamed_) ::unlinkat(folder_.fd(), name_.c_str(), 0);
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    bool created() const { return created_; }

    void write(std::span<const std::uint8_t> bytes, const struct stat* old) {
        writeAll(fd_.get(), bytes);
        // Done while the mode is still 0600, so that wider group permissions never apply to the
        // wrong group.
        if (old && ::geteuid() == 0 && ::fchown(fd_.get(), old->st_uid, old->st_gid) != 0) fail("chown");
        // For a new file under a umask of 022 this is 0666 & ~022 = 0644.
        const mode_t mode = old ? old->st_mode & 0777 : 0666 & ~currentUmask();
        if (::fchmod(fd_.get(), mode) != 0) fail("chmod");
        // The content must reach the disk before the rename, or a power cut could leave the final
        // name on an incomplete file.
        if (::fsync(fd_.get()) != 0) fail("fsync");
        closeChecked(fd_);
    }

    void renameTo(const std::string& name) {
        if (::renameat(folder_.fd(), name_.c_str(), folder_.fd(), name.c_str()) != 0) fail("rename");
        // The temporary name is gone now, so the destructor has nothing to remove.
        renamed_ = true;
    }

private:
    // The folder must outlive this object, whose destructor removes the file through it.
    const Folder& folder_;
    std::string name_;
    Fd fd_;
    bool created_ = false;
    bool renamed_ = false;
};

// For a folder that takes no new file: the old file truncated and written again.
void rewriteInPlace(const Folder& folder, const std::string& name, const struct stat& old,
                    std::span<const std::uint8_t> bytes) {
    // Opened without O_TRUNC, since the file must first prove to be the one examined; O_NONBLOCK
    // avoids waiting should the name now be a pipe.
    Fd fd(::openat(folder.fd(), name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0) fail("open");
    if (::fstat(fd.get(), &st) != 0) fail("stat");
    // Device and inode show whether the name has come to mean another file, before anything is
    // lost.
    if (st.st_ino != old.st_ino || st.st_dev != old.st_dev) fail(std::make_error_code(std::errc::device_or_resource_busy), "open");
    if (::ftruncate(fd.get(), 0) != 0) fail("truncate");
    writeAll(fd.get(), bytes);
    // Skipped when no special bit is set, so that a writer who does not own the file is not
    // stopped by a needless chmod.
    if ((st.st_mode & 07000) && ::fchmod(fd.get(), st.st_mode & 0777) != 0) fail("chmod");
    if (::fsync(fd.get()) != 0) fail("fsync");
    closeChecked(fd);
}

}  // namespace

const std::error_category& fileErrorCategory() {
    // Error codes compare categories by address, so there must be one object for all of them.
    static const FileErrorCategory category;
    return category;
}

std::error_code readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t maxBytes) {
    bytes.clear();
    std::string file;
    if (const std::error_code e = resolve(path, file)) return e;
    Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    // O_NOFOLLOW gives ELOOP when the name became a link after resolve looked at it.
    if (fd.get() < 0) return errno == ELOOP ? std::error_code(FileError::UnusableLink) : lastError();
    if (::fstat(fd.get(), &st) != 0) return lastError();
    // Checked on the open descriptor, so the answer holds for the very file that is read.
    if (!S_ISREG(st.st_mode)) return FileError::NotRegular;
    if (std::uintmax_t(st.st_size) > maxBytes) return FileError::TooLarge;
    std::uint8_t buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const std::error_code e = lastError();
            bytes.clear();
            return e;
        }
        if (n == 0) return {};
        // A file that grows while it is read.
        if (bytes.size() + std::size_t(n) > maxBytes) {
            bytes.clear();
            return FileError::TooLarge;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
}

void replaceWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::string file;
    if (const std::error_code e = resolve(path, file)) fail(e, "resolve");
    const Folder folder(folderOf(file));
    const std::string name = nameOf(file);
    struct stat old {};
    const bool exists = ::fstatat(folder.fd(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    // resolve has already followed a usable link, so one found here appeared since.
    if (exists && S_ISLNK(old.st_mode)) fail(FileError::UnusableLink, "resolve");
    if (exists && S_ISDIR(old.st_mode)) fail(std::make_error_code(std::errc::is_a_directory), "replace");
    const bool regular = exists && S_ISREG(old.st_mode);
    NewFile fresh(folder, name);
    if (!fresh.created()) {
        // errno is still that of the failed creation. A file with several hard links is not
        // rewritten, as its content would change under the other names too.
        if ((errno == EACCES || errno == EPERM) && regular && old.st_nlink == 1) {
            rewriteInPlace(folder, name, old, bytes);
            return;
        }
        fail("create");
    }
    // A pipe, socket or device under this name has no permissions to pass on; the new file gets
    // those of a missing one.
    fresh.write(bytes, regular ? &old : nullptr);
    fresh.renameTo(name);
    folder.flush();
}

}  // namespace plat
