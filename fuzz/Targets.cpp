#include <cstdio>
#include <cstdlib>

#include "FuzzTargets.h"

namespace fuzz {

const std::vector<Target>& targets() {
    static const std::vector<Target> all = {
#define FUZZ_TARGET(name, id) {#name, id##Run, id##Seeds},
#include "TargetList.h"
#undef FUZZ_TARGET
    };
    return all;
}

const Target* findTarget(const std::string& name) {
    for (const Target& t : targets())
        if (name == t.name) return &t;
    return nullptr;
}

void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, what);
    std::abort();
}

}  // namespace fuzz
