#pragma once
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "platform/ui/Bitmap.h"
#include "platform/Resources.h"

namespace plat {

// A picture resource, "JPG" (through libjpeg) or "BMP", decoded at Bitmap::deviceScale(); false and an empty bitmap on
// bad data; EResNotFound when there is no such resource. Then the resources' pages are released.
bool readPicture(const ResourceTable& resources, ResourceName picture, Bitmap& out);

// Picture resources ("JPG" or "BMP") read ahead of their use, in turn on one worker thread:
// those of start-up while the toolkit starts, later one at a time as the form asks. One
// thread: several would slow the toolkit's own start.
class PicturePrefetch {
public:
    PicturePrefetch(const ResourceTable& resources, std::span<const ResourceName> pictures);
    ~PicturePrefetch();
    PicturePrefetch(const PicturePrefetch&) = delete;
    PicturePrefetch& operator=(const PicturePrefetch&) = delete;

    // Hands over a prefetched picture, once, with what readPicture would have answered (a
    // missing resource raises here); nothing when it was not prefetched.
    std::optional<bool> take(ResourceName picture, Bitmap& out);
    // Starts reading one more picture, for a take soon. The one asked for before, if it was
    // not taken, is dropped: a bitmap nobody takes would be held for good.
    void readAhead(ResourceName picture);
    // How many pictures wait to be taken, decoded or being decoded.
    std::size_t waiting() const { return pending_.size(); }

private:
    struct Decoded {
        bool ok = false;
        double scale = 1;  // Bitmap::deviceScale() when decoded
        Bitmap bitmap;
    };
    struct Job {
        std::string type, name;
        std::promise<Decoded> promise;
    };
    void queue(ResourceName picture);
    void work();
    void decode(Job& job) const;

    const ResourceTable& resources_;
    // Used by the asking thread only.
    std::map<std::string, std::future<Decoded>, std::less<>> pending_;
    std::string askedAhead_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace plat
