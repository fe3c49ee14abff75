/*
 * Fills the table of PulseAudio functions on the first call; the local static makes threads that
 * call at once wait for one load.
 */
#include "platform/pulse/PulseLibrary.h"

#include "platform/LoadedLibrary.h"

namespace plat::pulse {

const PulseLibrary* PulseLibrary::load() {
    static const PulseLibrary* const loaded =
        loadLibrary<PulseLibrary>("libpulse.so.0", [](void* library, PulseLibrary& pa) {
            bool found = true;
// For stream_new this looks up "pa_stream_new" and stores it in pa.stream_new.
#define VELMORACLE_PULSE_FIND(name) found = lookUp(library, "pa_" #name, pa.name) && found;
            VELMORACLE_PULSE_FUNCTIONS(VELMORACLE_PULSE_FIND)
#undef VELMORACLE_PULSE_FIND
            return found;
        });
    return loaded;
}

}  // namespace plat::pulse
