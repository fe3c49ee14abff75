/*
 * Fills the table of GIO functions on the first call and gives the same pointer, or null, from
 * then on.
 */
#include "platform/gio/GioLibrary.h"

#include "platform/LoadedLibrary.h"

namespace plat::gio {

const GioLibrary* GioLibrary::load() {
    static const GioLibrary* const loaded =
        loadLibrary<GioLibrary>("libgio-2.0.so.0", [](void* library, GioLibrary& g) {
            bool found = true;
// The lookup stands before "&& found", so one missing name does not keep the later ones from being
// tried.
#define VELMORACLE_GIO_FIND(name) found = lookUp(library, "g_" #name, g.name) && found;
            VELMORACLE_GIO_FUNCTIONS(VELMORACLE_GIO_FIND)
#undef VELMORACLE_GIO_FIND
            return found;
        });
    return loaded;
}

}  // namespace plat::gio
