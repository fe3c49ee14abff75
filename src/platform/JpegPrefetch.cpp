/*
 * Decodes a list of JPEG resources in order on a worker and hands each result over through a
 * promise and future pair. The constructor fills both containers before the thread starts; after
 * that the worker uses only jobs_ and take only pending_, so no lock is needed.
 */
#include "platform/JpegPrefetch.h"

#include <system_error>

namespace plat {

JpegPrefetch::JpegPrefetch(const ResourceTable& resources, std::span<const std::string_view> names) {
    for (std::string_view name : names) {
        std::promise<Decoded> promise;
        pending_.emplace(std::string(name), promise.get_future());
        jobs_.emplace_back(std::string(name), std::move(promise));
    }
    try {
        worker_ = std::thread([this, &resources] { decodeAll(resources); });
    } catch (const std::system_error&) {
        decodeAll(resources);  // no thread to be had: decoded now, in turn
    }
}

void JpegPrefetch::decodeAll(const ResourceTable& resources) {
    for (auto& [name, promise] : jobs_) {
        try {
            Decoded d;
            d.ok = decodeJpeg(resources.open("JPG", name), d.bitmap);
            promise.set_value(std::move(d));
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
    }
}

JpegPrefetch::~JpegPrefetch() {
    // Waits until the whole list is decoded, since the worker uses this object's jobs_.
    if (worker_.joinable()) worker_.join();
}

std::optional<bool> JpegPrefetch::take(std::string_view name, Bitmap& out) {
    const auto it = pending_.find(name);
    if (it == pending_.end()) return std::nullopt;
    std::future<Decoded> decoding = std::move(it->second);
    // Erased before get, which may throw, so a failed name is also handed over just once.
    pending_.erase(it);
    Decoded d = decoding.get();
    out = std::move(d.bitmap);
    return d.ok;
}

}  // namespace plat
