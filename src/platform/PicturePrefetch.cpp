#include "platform/PicturePrefetch.h"

#include <cctype>

#include "platform/BackgroundThread.h"

namespace plat {

namespace {

// Resource names are found without regard to case.
std::string keyOf(ResourceName p) {
    std::string key = std::string(p.type) + '/' + std::string(p.name);
    for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

}  // namespace

bool readPicture(const ResourceTable& resources, ResourceName picture, Bitmap& out) {
    const std::span<const std::uint8_t> data = resources.open(picture.type, picture.name);
    out = Bitmap();
    // Above scale 1 a picture drawn at twice the size is taken where there is one, and brought
    // to the scale once, here. BMPs are single pixels (outline, frame strips, star): they stay
    // at their own size, and every copy maps each pixel to its device pixels.
    const double scale = Bitmap::deviceScale();
    const ResourceEntry* twin = scale != 1 && picture.type == "JPG"
                                    ? resources.find(picture.type, std::string(picture.name) + TwinSuffix)
                                    : nullptr;
    bool ok = false;
    if (twin && decodeJpeg(twin->data, out)) {
        out.adoptScale(2);
        if (scale != 2) out = out.resampled(scale);
        ok = true;
    } else {
        ok = picture.type == "BMP" ? readBmp(data, out) : decodeJpeg(data, out);
    }
    resources.releasePages();
    return ok;
}

PicturePrefetch::PicturePrefetch(const ResourceTable& resources, std::span<const ResourceName> pictures)
    : resources_(resources) {
    for (const ResourceName& picture : pictures) queue(picture);
    // No thread to be had: decoded now, in turn; nothing is read ahead later.
    worker_ = startWorker([this] { work(); }, [this] {
        for (Job& job : jobs_) decode(job);
        jobs_.clear();
    });
}

PicturePrefetch::~PicturePrefetch() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock, or the worker could check the condition, miss the notify and sleep
        // on while join waits.
        stopping_ = true;
    }
    wake_.notify_one();
    if (worker_.joinable()) worker_.join();
}

void PicturePrefetch::queue(ResourceName picture) {
    Job job{std::string(picture.type), std::string(picture.name), {}};
    // The future is taken before the job moves away; a repeated name replaces the earlier future.
    pending_.insert_or_assign(keyOf(picture), job.promise.get_future());
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void PicturePrefetch::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        decode(job);
    }
}

void PicturePrefetch::decode(Job& job) const {
    try {
        Decoded d;
        d.scale = Bitmap::deviceScale();
        d.ok = readPicture(resources_, {job.type, job.name}, d.bitmap);
        job.promise.set_value(std::move(d));
    } catch (...) {
        job.promise.set_exception(std::current_exception());
    }
}

std::optional<bool> PicturePrefetch::take(ResourceName picture, Bitmap& out) {
    const auto it = pending_.find(keyOf(picture));
    if (it == pending_.end()) return std::nullopt;
    std::future<Decoded> decoding = std::move(it->second);
    pending_.erase(it);
    Decoded d = decoding.get();
    // Decoded before the window's scale was known: read again at it.
    if (d.scale != Bitmap::deviceScale()) return readPicture(resources_, picture, out);
    out = std::move(d.bitmap);
    return d.ok;
}

void PicturePrefetch::readAhead(ResourceName picture) {
    // With no worker to serve the queue, a later take would wait forever.
    if (!worker_.joinable()) return;
    const std::string key = keyOf(picture);
    // Erasing only gives up the result: a job already queued is still decoded, then its bitmap is
    // freed.
    if (key != askedAhead_) pending_.erase(askedAhead_);
    askedAhead_ = key;
    if (!pending_.contains(key)) queue(picture);
}

}  // namespace plat
