/*
 * Supplies the PulseAudio table's loader, naming libpulse.so.0 and the pa_ prefix.
 */
#include "platform/pulse/PulseLibrary.h"

namespace plat::pulse {

VELMORACLE_DEFINE_LOAD(PulseLibrary, "libpulse.so.0", "pa_", VELMORACLE_PULSE_FUNCTIONS)

}  // namespace plat::pulse
