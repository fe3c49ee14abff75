#include "platform/JpegPrefetch.h"

namespace plat {

JpegPrefetch::JpegPrefetch(const ResourceTable& resources, std::span<const std::string_view> names) {
    for (std::string_view name : names) {
        auto decode = [&resources, name = std::string(name)] {
            Decoded d;
            d.ok = decodeJpeg(resources.open("JPG", name), d.bitmap);
            return d;
        };
        pending_.emplace(std::string(name), std::async(std::launch::async | std::launch::deferred, decode));
    }
}

std::optional<bool> JpegPrefetch::take(std::string_view name, Bitmap& out) {
    const auto it = pending_.find(name);
    if (it == pending_.end()) return std::nullopt;
    std::future<Decoded> decoding = std::move(it->second);
    pending_.erase(it);
    Decoded d = decoding.get();
    out = std::move(d.bitmap);
    return d.ok;
}

}  // namespace plat
