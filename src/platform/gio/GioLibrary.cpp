#include "platform/gio/GioLibrary.h"

#include <dlfcn.h>

namespace plat::gio {

namespace {

template <typename Function>
bool lookUp(void* library, const char* name, Function& f) {
    f = reinterpret_cast<Function>(dlsym(library, name));
    return f != nullptr;
}

const GioLibrary* open() {
    static GioLibrary g;
    void* library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    bool found = true;
#define VELMORACLE_GIO_FIND(name) found = lookUp(library, "g_" #name, g.name) && found;
    VELMORACLE_GIO_FUNCTIONS(VELMORACLE_GIO_FIND)
#undef VELMORACLE_GIO_FIND
    return found ? &g : nullptr;
}

}  // namespace

const GioLibrary* GioLibrary::load() {
    static const GioLibrary* const loaded = open();
    return loaded;
}

}  // namespace plat::gio
