#pragma once
#include <future>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Resources.h"

namespace plat {

// JPEG resources decoded ahead of their use, in turn on one worker thread, while the toolkit
// starts. One thread: several would fight the toolkit over the page tables.
class JpegPrefetch {
public:
    JpegPrefetch() = default;
    JpegPrefetch(const ResourceTable& resources, std::span<const std::string_view> names);
    ~JpegPrefetch();
    JpegPrefetch(const JpegPrefetch&) = delete;
    JpegPrefetch& operator=(const JpegPrefetch&) = delete;

    // Hands over a prefetched picture, once, with what decodeJpeg would have answered (a
    // missing resource raises here as it would on open); nothing when it was not prefetched.
    std::optional<bool> take(std::string_view name, Bitmap& out);

private:
    struct Decoded {
        bool ok = false;
        Bitmap bitmap;
    };
    void decodeAll(const ResourceTable& resources);

    std::map<std::string, std::future<Decoded>, std::less<>> pending_;
    std::vector<std::pair<std::string, std::promise<Decoded>>> jobs_;
    std::thread worker_;
};

}  // namespace plat
