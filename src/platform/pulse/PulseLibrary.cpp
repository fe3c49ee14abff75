#include "platform/pulse/PulseLibrary.h"

#include <dlfcn.h>

namespace plat::pulse {

namespace {

template <typename Function>
bool lookUp(void* library, const char* name, Function& f) {
    f = reinterpret_cast<Function>(dlsym(library, name));
    return f != nullptr;
}

const PulseLibrary* open() {
    static PulseLibrary pa;
    // Local: its symbols stay out of the lookups of every other library.
    void* library = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    bool found = true;
#define VELMORACLE_PULSE_FIND(name) found = lookUp(library, "pa_" #name, pa.name) && found;
    VELMORACLE_PULSE_FUNCTIONS(VELMORACLE_PULSE_FIND)
#undef VELMORACLE_PULSE_FIND
    return found ? &pa : nullptr;
}

}  // namespace

const PulseLibrary* PulseLibrary::load() {
    static const PulseLibrary* const loaded = open();
    return loaded;
}

}  // namespace plat::pulse
