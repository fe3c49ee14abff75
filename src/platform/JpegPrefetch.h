#pragma once
#include <future>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Bitmap.h"
#include "platform/Resources.h"

namespace plat {

// JPEG resources decoded on worker threads ahead of their use: the start-up waits for the
// longest of them, not for each in turn, and they decode while the toolkit starts.
class JpegPrefetch {
public:
    JpegPrefetch() = default;
    JpegPrefetch(const ResourceTable& resources, std::span<const std::string_view> names);

    // Hands over a prefetched picture, once, with what decodeJpeg would have answered (a
    // missing resource raises here as it would on open); nothing when it was not prefetched.
    std::optional<bool> take(std::string_view name, Bitmap& out);

private:
    struct Decoded {
        bool ok = false;
        Bitmap bitmap;
    };
    std::map<std::string, std::future<Decoded>, std::less<>> pending_;
};

}  // namespace plat
