/*
 * Supplies the GIO function table's loader, naming libgio-2.0.so.0 and the g_ prefix.
 */
#include "platform/gio/GioLibrary.h"

namespace plat::gio {

VELMORACLE_DEFINE_LOAD(GioLibrary, "libgio-2.0.so.0", "g_", VELMORACLE_GIO_FUNCTIONS)

}  // namespace plat::gio
