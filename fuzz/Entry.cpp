// libFuzzer's entry for the one target named by VELMORACLE_FUZZ_TARGET.
#include <cstdio>
#include <cstdlib>

#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::Target* target = [] {
        const fuzz::Target* t = fuzz::findTarget(VELMORACLE_FUZZ_TARGET);
        if (!t) std::abort();
        return t;
    }();
    target->run(fuzz::Input(data, size));
    return 0;
}
