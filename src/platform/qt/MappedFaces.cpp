/*
 * Finds the font file of each requested family through fontconfig, maps it read-only and registers
 * the mapped bytes with Qt's font database. The work runs on a worker that first joins the earlier
 * configuration read, if one was started. The list of mapped faces is filled there without a lock,
 * so wait() has to come before it is read. After that, paints of watched widgets queue a release,
 * which drops the mapped pages while the mappings themselves stay valid.
 */
#include "platform/qt/MappedFaces.h"

#include <cstring>
#include <string>

#include <QByteArray>
#include <QEvent>
#include <QFontDatabase>
#include <QWidget>

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/BackgroundThread.h"

namespace plat::qt {

namespace {

// A pattern can carry several family names, such as localised ones, so each index is tried until
// fontconfig reports no more. The comparison is exact, including case.
bool hasFamily(FcPattern* pattern, const char* family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (std::strcmp(reinterpret_cast<const char*>(name), family) == 0) return true;
    return false;
}

// The file of the family's regular face; empty when fontconfig offers another family instead.
std::string faceFile(const char* family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Fontconfig answers with the nearest font it has even when the family is absent, hence the
    // check of the name below.
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    FcChar8* path = nullptr;
    if (match && hasFamily(match, family) && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    // The path belongs to the match, so it is copied into the string before this.
    if (match) FcPatternDestroy(match);
    return file;
}

struct ConfigurationRead {
    std::thread reading;
    ~ConfigurationRead() { join(); }
    void join() {
        if (reading.joinable()) reading.join();
    }
};

ConfigurationRead& configurationRead() {
    static ConfigurationRead read;
    return read;
}

std::span<const std::uint8_t> mapFile(const std::string& file) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st {};
    void* base = MAP_FAILED;
    if (fstat(fd, &st) == 0 && st.st_size > 0) base = mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping outlives its descriptor.
    close(fd);
    if (base == MAP_FAILED) return {};
    return {static_cast<const std::uint8_t*>(base), std::size_t(st.st_size)};
}

}  // namespace

MappedFaces::MappedFaces(std::initializer_list<const char*> families) {
    // Own copies, as the worker may still run after the caller's list is gone.
    std::vector<std::string> names(families.begin(), families.end());
    // The toolkit's font database may be used from any thread.
    const auto registerNow = [this, names] { registerFaces(names); };
    registering_ = startWorker(registerNow, registerNow);
}

void MappedFaces::readConfigurationAhead() {
    // Assigning over a thread not yet joined would end the process, so a second call must wait
    // until the first read is joined.
    configurationRead().reading = startWorker([] { FcInit(); });
}

void MappedFaces::wait() {
    if (registering_.joinable()) registering_.join();
}

void MappedFaces::registerFaces(const std::vector<std::string>& families) {
    configurationRead().join();
    // The desktop's faces are read in first; read in later, they would take the family back.
    QFontDatabase::families();
    for (const std::string& family : families) {
        const std::string file = faceFile(family.c_str());
        if (file.empty()) continue;
        const std::span<const std::uint8_t> face = mapFile(file);
        if (face.empty()) continue;
        // Wraps the mapping without copying it, so it is unmapped only when Qt refuses the face.
        const QByteArray data =
            QByteArray::fromRawData(reinterpret_cast<const char*>(face.data()), qsizetype(face.size()));
        if (QFontDatabase::addApplicationFontFromData(data) < 0) {
            munmap(const_cast<std::uint8_t*>(face.data()), face.size());
            continue;
        }
        faces_.push_back(face);
    }
}

void MappedFaces::watch(QWidget& widget) {
    wait();
    if (faces_.empty()) return;
    widget.installEventFilter(this);
    // Widgets added inside later are not watched.
    for (QWidget* inside : widget.findChildren<QWidget*>()) inside->installEventFilter(this);
}

void MappedFaces::release() const {
    for (const std::span<const std::uint8_t> face : faces_)
        madvise(const_cast<std::uint8_t*>(face.data()), face.size(), MADV_DONTNEED);
}

bool MappedFaces::eventFilter(QObject* watched, QEvent* event) {
    // Once the paint under way is done, with all the widgets it takes along.
    if (event->type() == QEvent::Paint && !releaseQueued_) {
        // Three widgets painted in one pass queue one release, not three.
        releaseQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                releaseQueued_ = false;
                release();
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace plat::qt
