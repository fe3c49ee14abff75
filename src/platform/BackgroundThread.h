#pragma once

namespace plat {

// Called first on a thread that works beside the user interface: it gives way to the main
// thread, whose window and steps the user is waiting for.
void giveWayToMainThread();

}  // namespace plat
