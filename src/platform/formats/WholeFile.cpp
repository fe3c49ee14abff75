#include "platform/formats/WholeFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

bool valid(const Fd& fd) { return fd.get() >= 0; }

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "./";
    return path.substr(0, slash + 1);
}

// Without a slash, npos + 1 wraps to 0 and the whole path is the name.
std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The descriptor kept aside for the writer, and whether one is kept at all.
std::atomic<int> reserved{-1};
std::atomic<bool> reserving{false};

// openat that, when the process has no descriptor left, gives up the one kept aside.
int openAt(int dir, const char* name, int flags, mode_t mode = 0) {
    int fd = ::openat(dir, name, flags, mode);
    if (fd < 0 && errno == EMFILE) {
        if (const int spare = reserved.exchange(-1); spare >= 0) {
            ::close(spare);
            fd = ::openat(dir, name, flags, mode);
        }
    }
    return fd;
}

// Takes the descriptor aside again once the reader or writer has closed its own.
struct KeepReserve {
    ~KeepReserve() {
        const int saved = errno;
        if (reserving && reserved < 0) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            int none = -1;
            if (fd >= 0 && !reserved.compare_exchange_strong(none, fd)) ::close(fd);
        }
        errno = saved;
    }
};

// A folder to write in: read and fsync'ed where it may be listed, else only searched.
int openFolderAt(int dir, const std::string& path, int extra = 0) {
    const int fd = openAt(dir, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | extra);
    if (fd >= 0 || errno != EACCES) return fd;
    return openAt(dir, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC | extra);
}

// The file a name in a folder stands for: the name itself, or where a link of the user's own
// leads when that is a file of theirs, in the folder that holds it. A missing name stands for
// itself.
struct Place {
    Fd owned;  // the folder a link led to
    int dir = -1;
    std::string name;
};

constexpr int MostLinks = 8;

std::error_code resolve(int dir, const std::string& name, Place& place) {
    place.dir = dir;
    place.name = name;
    for (int hop = 0;; ++hop) {
        struct stat st {};
        if (::fstatat(place.dir, place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (hop > 0) return FileError::UnusableLink;
            return errno == ENOENT ? std::error_code() : lastError();
        }
        if (!S_ISLNK(st.st_mode)) {
            if (hop == 0) return {};
            if (st.st_uid != ::geteuid()) return FileError::UnusableLink;
            return S_ISREG(st.st_mode) ? std::error_code() : std::error_code(FileError::NotRegular);
        }
        if (st.st_uid != ::geteuid() || hop == MostLinks) return FileError::UnusableLink;
        char target[PATH_MAX];
        const ssize_t n = ::readlinkat(place.dir, place.name.c_str(), target, sizeof target);
        if (n <= 0 || std::size_t(n) >= sizeof target) return FileError::UnusableLink;
        const std::string to(target, std::size_t(n));
        const std::size_t slash = to.rfind('/');
        if (slash == to.size() - 1) return FileError::NotRegular;
        if (slash != std::string::npos) {
            Fd next(openFolderAt(place.dir, slash == 0 ? "/" : to.substr(0, slash)));
            if (!valid(next)) return FileError::UnusableLink;
            place.owned = std::move(next);
            place.dir = place.owned.get();
        }
        place.name = slash == std::string::npos ? to : to.substr(slash + 1);
    }
}

// umask() tells the mask only by setting another, which all threads would share for a moment; the
// status file shows it without a change. 022 is assumed when the line is not found.
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Umask:")) return mode_t(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 022;
}

constexpr std::size_t RandomDigits = 16;

std::string randomPart() {
    std::random_device device;
    char text[RandomDigits + 1];
    std::snprintf(text, sizeof text, "%08x%08x", unsigned(device()), unsigned(device()));
    return text;
}

std::string newFilePrefix(const std::string& name) { return "." + name + "."; }

bool isNewFileOf(const std::string& entry, const std::string& name) {
    const std::string prefix = newFilePrefix(name);
    if (entry.size() != prefix.size() + RandomDigits || !entry.starts_with(prefix)) return false;
    return entry.find_first_not_of("0123456789abcdef", prefix.size()) == std::string::npos;
}

void writeAll(int fd, std::span<const std::uint8_t> bytes, off_t at = -1) {
    while (!bytes.empty()) {
        const ssize_t n = at < 0 ? ::write(fd, bytes.data(), bytes.size()) : ::pwrite(fd, bytes.data(), bytes.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("write");
        bytes = bytes.subspan(std::size_t(n));
        if (at >= 0) at += n;
    }
}

// The new file beside the old one, removed unless it was renamed into place. It stays locked
// from its making to its rename, so that a start clearing what killed saves left passes it by.
class NewFile {
public:
    NewFile(int dir, const std::string& name) : dir_(dir) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            name_ = newFilePrefix(name) + randomPart();
            Fd fd(openAt(dir, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (!valid(fd)) {
                if (errno == EEXIST) continue;
                return;
            }
            // A start clearing leftovers may have taken it between the making and the lock.
            struct stat st {};
            if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && ::fstat(fd.get(), &st) == 0 && st.st_nlink > 0) {
                fd_ = std::move(fd);
                created_ = true;
                return;
            }
        }
        errno = EEXIST;
    }
    ~NewFile() {
        if (created_ && !renamed_) ::unlinkat(dir_, name_.c_str(), 0);
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    bool created() const { return created_; }

    void write(std::span<const std::uint8_t> bytes, const struct stat* old) {
        writeAll(fd_.get(), bytes);
        if (old && ::geteuid() == 0 && ::fchown(fd_.get(), old->st_uid, old->st_gid) != 0) fail("chown");
        const mode_t mode = old ? old->st_mode & 0777 : 0666 & ~currentUmask();
        if (::fchmod(fd_.get(), mode) != 0) fail("chmod");
        if (::fsync(fd_.get()) != 0) fail("fsync");
    }

    // The file is flushed already: a close that fails afterwards loses nothing.
    void renameTo(const std::string& name) {
        if (::renameat(dir_, name_.c_str(), dir_, name.c_str()) != 0) fail("rename");
        renamed_ = true;
        fd_ = Fd();
    }

private:
    int dir_;
    std::string name_;
    Fd fd_;
    bool created_ = false;
    bool renamed_ = false;
};

// For a folder that takes no new file: the old file written again. The room is taken first and
// the old bytes are overwritten from the start, so that a full disk fails before any is lost.
void rewriteInPlace(int dir, const std::string& name, const struct stat& old, std::span<const std::uint8_t> bytes) {
    Fd fd(openAt(dir, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!valid(fd)) fail("open");
    if (::fstat(fd.get(), &st) != 0) fail("stat");
    if (st.st_ino != old.st_ino || st.st_dev != old.st_dev || st.st_nlink != 1)
        fail(std::make_error_code(std::errc::device_or_resource_busy), "open");
    if (::fallocate(fd.get(), 0, 0, off_t(bytes.size())) != 0 && errno != EOPNOTSUPP && errno != EINVAL)
        fail("allocate");
    writeAll(fd.get(), bytes, 0);
    if (::ftruncate(fd.get(), off_t(bytes.size())) != 0) fail("truncate");
    // A write by another than the owner has cleared the setuid and setgid bits already. What is
    // left goes too, and only a bit that would still make the file run as someone is an error.
    struct stat after {};
    if (::fstat(fd.get(), &after) != 0) fail("stat");
    const bool runsAsSomeone = (after.st_mode & S_ISUID) || ((after.st_mode & S_ISGID) && (after.st_mode & S_IXGRP));
    if ((after.st_mode & 07000) && ::fchmod(fd.get(), after.st_mode & 0777) != 0 && runsAsSomeone) fail("chmod");
    if (::fsync(fd.get()) != 0) fail("fsync");
    if (::close(fd.release()) != 0) fail("close");
}

}  // namespace

const std::error_category& fileErrorCategory() {
    // Error codes compare categories by address, so there must be one object for all of them.
    static const FileErrorCategory category;
    return category;
}

FileFolder::FileFolder(std::string path) : path_(std::move(path)) {
    if (path_.empty()) path_ = ".";
    if (path_.back() != '/') path_ += '/';
}

FileFolder FileFolder::open(const std::string& path, bool noFollow, std::error_code& error) {
    FileFolder folder(path);
    // A trailing slash would follow a link whatever the flags say.
    const std::string bare = folder.path_.size() > 1 ? folder.path_.substr(0, folder.path_.size() - 1) : folder.path_;
    const int fd = openFolderAt(AT_FDCWD, bare, noFollow ? O_NOFOLLOW : 0);
    error = fd < 0 ? lastError() : std::error_code();
    if (fd >= 0) folder.fd_ = std::shared_ptr<const int>(new int(fd), [](const int* p) {
        ::close(*p);
        delete p;
    });
    return folder;
}

int FileFolder::use(int& owned) const {
    owned = -1;
    if (fd_) return *fd_;
    if (path_.empty()) {
        errno = ENOENT;
        return -1;
    }
    return owned = openFolderAt(AT_FDCWD, path_);
}

std::error_code readWholeFile(const FileFolder& folder, const std::string& name, std::vector<std::uint8_t>& bytes,
                              std::size_t maxBytes) {
    bytes.clear();
    const KeepReserve keep;
    int owned = -1;
    const int top = folder.use(owned);
    const Fd ownedTop(owned);
    if (top < 0) return lastError();
    Place place;
    if (const std::error_code e = resolve(top, name, place)) return e;
    Fd fd(openAt(place.dir, place.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!valid(fd)) return errno == ELOOP ? std::error_code(FileError::UnusableLink) : lastError();
    if (::fstat(fd.get(), &st) != 0) return lastError();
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

std::error_code readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t maxBytes) {
    return readWholeFile(FileFolder(folderOf(path)), nameOf(path), bytes, maxBytes);
}

void replaceWholeFile(const FileFolder& folder, const std::string& name, std::span<const std::uint8_t> bytes) {
    const KeepReserve keep;
    int owned = -1;
    const int top = folder.use(owned);
    const Fd ownedTop(owned);
    if (top < 0) fail("open folder");
    Place place;
    if (const std::error_code e = resolve(top, name, place)) fail(e, "resolve");
    struct stat old {};
    const bool exists = ::fstatat(place.dir, place.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISLNK(old.st_mode)) fail(FileError::UnusableLink, "resolve");
    if (exists && S_ISDIR(old.st_mode)) fail(std::make_error_code(std::errc::is_a_directory), "replace");
    const bool regular = exists && S_ISREG(old.st_mode);
    NewFile fresh(place.dir, place.name);
    if (!fresh.created()) {
        // A file with a second name would change under that name too.
        if ((errno == EACCES || errno == EPERM) && regular && old.st_nlink == 1) {
            rewriteInPlace(place.dir, place.name, old, bytes);
            return;
        }
        fail("create");
    }
    fresh.write(bytes, regular ? &old : nullptr);
    fresh.renameTo(place.name);
    // So that the rename itself survives a power cut; the file is in place whatever this gives.
    ::fsync(place.dir);
}

void replaceWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    replaceWholeFile(FileFolder(folderOf(path)), nameOf(path), bytes);
}

int removeLeftovers(const FileFolder& folder, const std::string& name) {
    int owned = -1;
    const int top = folder.use(owned);
    const Fd ownedTop(owned);
    if (top < 0) return 0;
    Fd listed(::openat(top, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* listing = valid(listed) ? ::fdopendir(listed.get()) : nullptr;
    if (!listing) return 0;
    listed.release();
    int removed = 0;
    const int dir = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        if (!isNewFileOf(entry->d_name, name)) continue;
        struct stat st {}, held {};
        if (::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        // A writer holds its new file locked until it is renamed.
        const Fd fd(::openat(dir, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (valid(fd) && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && ::fstat(fd.get(), &held) == 0 &&
            held.st_ino == st.st_ino && held.st_dev == st.st_dev && ::unlinkat(dir, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(listing);
    return removed;
}

void reserveDescriptor() {
    reserving = true;
    const KeepReserve take;
}

}  // namespace plat
