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

// Picture resources ("JPG" or "BMP") read ahead of their use, in turn on one worker thread,
// while the toolkit starts. One thread: several would slow the toolkit's own start.
class PicturePrefetch {
public:
    PicturePrefetch() = default;
    PicturePrefetch(const ResourceTable& resources, std::span<const ResourceName> pictures);
    ~PicturePrefetch();
    PicturePrefetch(const PicturePrefetch&) = delete;
    PicturePrefetch& operator=(const PicturePrefetch&) = delete;

    // Hands over a prefetched picture, once, with what decodeJpeg or readBmp would have
    // answered (a missing resource raises here as it would on open); nothing when it was not
    // prefetched.
    std::optional<bool> take(ResourceName picture, Bitmap& out);

private:
    struct Decoded {
        bool ok = false;
        Bitmap bitmap;
    };
    void decodeAll(const ResourceTable& resources);

    std::map<std::string, std::future<Decoded>, std::less<>> pending_;
    std::vector<std::pair<ResourceName, std::promise<Decoded>>> jobs_;
    std::thread worker_;
};

}  // namespace plat
