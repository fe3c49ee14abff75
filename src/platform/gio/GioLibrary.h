#pragma once

#include "platform/LoadedLibrary.h"

#include <gio/gio.h>

namespace plat::gio {

#define VELMORACLE_GIO_FUNCTIONS(F)                                                                   \
    F(app_info_get_default_for_type) F(app_info_launch_uris) F(object_unref) F(error_free) F(free) \
    F(settings_schema_source_get_default) F(settings_schema_source_lookup) F(settings_schema_has_key) \
    F(settings_schema_unref) F(settings_new_full) F(settings_get_string) F(settings_set_string)     \
    F(settings_sync)

// GIO's functions, looked up when first wanted: linking the library and the five it needs
// would map them into every start, and most runs never open a page or make a wallpaper.
#define VELMORACLE_GIO_MEMBER(name) decltype(&::g_##name) name = nullptr;
VELMORACLE_LIBRARY_TABLE(GioLibrary, VELMORACLE_GIO_FUNCTIONS, VELMORACLE_GIO_MEMBER)
#undef VELMORACLE_GIO_MEMBER

}  // namespace plat::gio
