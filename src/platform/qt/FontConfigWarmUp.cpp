#include "platform/qt/FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>

#include "platform/BackgroundThread.h"

namespace plat::qt {

FontConfigWarmUp::FontConfigWarmUp() {
    // Without a thread the toolkit reads them itself when it needs them.
    reading_ = startWorker([] {
        giveWayToMainThread();
        FcInit();
    });
}

void FontConfigWarmUp::wait() {
    if (reading_.joinable()) reading_.join();
}

}  // namespace plat::qt
