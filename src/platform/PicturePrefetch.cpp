#include "platform/PicturePrefetch.h"

#include <system_error>

#include "platform/BackgroundThread.h"

namespace plat {

namespace {

std::string keyOf(ResourceName p) { return std::string(p.type) + '/' + std::string(p.name); }

}  // namespace

PicturePrefetch::PicturePrefetch(const ResourceTable& resources, std::span<const ResourceName> pictures) {
    for (const ResourceName& picture : pictures) {
        std::promise<Decoded> promise;
        pending_.emplace(keyOf(picture), promise.get_future());
        jobs_.emplace_back(picture, std::move(promise));
    }
    try {
        worker_ = std::thread([this, &resources] {
            giveWayToMainThread();
            decodeAll(resources);
        });
    } catch (const std::system_error&) {
        decodeAll(resources);  // no thread to be had: decoded now, in turn
    }
}

void PicturePrefetch::decodeAll(const ResourceTable& resources) {
    for (auto& [picture, promise] : jobs_) {
        try {
            Decoded d;
            const std::span<const std::uint8_t> data = resources.open(picture.type, picture.name);
            d.ok = picture.type == "BMP" ? readBmp(data, d.bitmap) : decodeJpeg(data, d.bitmap);
            promise.set_value(std::move(d));
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
    }
}

PicturePrefetch::~PicturePrefetch() {
    if (worker_.joinable()) worker_.join();
}

std::optional<bool> PicturePrefetch::take(ResourceName picture, Bitmap& out) {
    const auto it = pending_.find(keyOf(picture));
    if (it == pending_.end()) return std::nullopt;
    std::future<Decoded> decoding = std::move(it->second);
    pending_.erase(it);
    Decoded d = decoding.get();
    out = std::move(d.bitmap);
    return d.ok;
}

}  // namespace plat
