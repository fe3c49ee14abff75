#include "platform/qt/FontConfigWarmUp.h"

#include <system_error>

#include <fontconfig/fontconfig.h>

#include "platform/BackgroundThread.h"

namespace plat::qt {

FontConfigWarmUp::FontConfigWarmUp() {
    try {
        reading_ = std::thread([] {
            giveWayToMainThread();
            FcInit();
        });
    } catch (const std::system_error&) {
        // No thread: the toolkit reads them itself when it needs them.
    }
}

void FontConfigWarmUp::wait() {
    if (reading_.joinable()) reading_.join();
}

}  // namespace plat::qt
