#pragma once
#include <dlfcn.h>

namespace plat {

// Looks a function of a library up by name; false when the library has none.
template <typename Function>
bool lookUp(void* library, const char* name, Function& f) {
    f = reinterpret_cast<Function>(dlsym(library, name));
    return f != nullptr;
}

// A library opened at run time, once, with its functions in a table: null when the library or
// one of the functions `fill` looks up is missing. Local: its symbols stay out of the lookups of
// every other library.
template <class Table, class Fill>
const Table* loadLibrary(const char* soname, Fill fill) {
    static Table table;
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    return library && fill(library, table) ? &table : nullptr;
}

}  // namespace plat
