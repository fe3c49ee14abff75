#include "platform/BackgroundThread.h"

#include <sys/resource.h>
#include <unistd.h>

namespace plat {

// On Linux a thread id sets the niceness of that one thread. Nothing to do if refused.
void giveWayToMainThread() { setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10); }

}  // namespace plat
