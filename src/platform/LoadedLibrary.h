#pragma once
#include <dlfcn.h>

#include <string>
#include <string_view>
#include <type_traits>

namespace plat {

// A library opened at run time, once, with its functions in a table: null when the library or
// one of the functions `fill` looks up is missing. `fill(table, find)` calls `find(name, member)`
// for each member; the function looked up is named `prefix` followed by `name`. Local: its
// symbols stay out of the lookups of every other library.
template <class Table, class Fill>
const Table* loadLibrary(const char* soname, std::string_view prefix, Fill fill) {
    static Table table;
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    bool found = true;
    fill(table, [&](const char* name, auto& function) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
            dlsym(library, (std::string(prefix) + name).c_str()));
        found = found && function != nullptr;
    });
    return found ? &table : nullptr;
}

}  // namespace plat

#define VELMORACLE_FIND_MEMBER(name) find(#name, table.name);

// Declares a table with a member for each function LIST(MEMBER) names. load() opens the library
// once per process and never closes it; null when the library or a function is missing.
#define VELMORACLE_LIBRARY_TABLE(Table, LIST, MEMBER) \
    struct Table {                                    \
        LIST(MEMBER)                                  \
        static const Table* load();                   \
    };

// Defines Table::load() for a table with a member for each function LIST(F) names.
#define VELMORACLE_DEFINE_LOAD(Table, soname, prefix, LIST)                                           \
    const Table* Table::load() {                                                                      \
        static const Table* const loaded = ::plat::loadLibrary<Table>(                                \
            soname, prefix, [](Table& table, auto find) { LIST(VELMORACLE_FIND_MEMBER) });            \
        return loaded;                                                                                \
    }
