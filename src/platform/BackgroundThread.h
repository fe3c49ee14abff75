#pragma once

namespace plat {

// Called first on a thread that works beside the user interface during start-up: it gives
// way to the main thread, whose window the user is waiting for.
void giveWayToMainThread();

}  // namespace plat
