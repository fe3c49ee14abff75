/*
 * Ties each target's name to its run and seed functions in one table, which the corpus test and
 * the seed writer walk and findTarget searches. It also holds the shared exit for a property that
 * fails.
 */
#include <cstdio>
#include <cstdlib>

#include "FuzzTargets.h"

namespace fuzz {

const std::vector<Target>& targets() {
    // Built on the first call and static, so the pointers findTarget gives out stay valid between
    // calls.
    static const std::vector<Target> all = {
        {"ini", iniRun, iniSeeds},
        {"bmp", bmpRun, bmpSeeds},
        {"jpeg", jpegRun, jpegSeeds},
        {"region", regionRun, regionSeeds},
        {"region_stream", regionStreamRun, regionStreamSeeds},
        {"shift_jis", shiftJisRun, shiftJisSeeds},
        {"wave", waveRun, waveSeeds},
        {"cursor", cursorRun, cursorSeeds},
        {"seen_cards", seenCardsRun, seenCardsSeeds},
        {"wish", wishRun, wishSeeds},
        {"raise", raiseRun, raiseSeeds},
    };
    return all;
}

const Target* findTarget(const std::string& name) {
    for (const Target& t : targets())
        if (name == t.name) return &t;
    // The fuzzer's entry aborts on this null, so the name it is built with needs a row above.
    return nullptr;
}

void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, what);
    std::abort();
}

}  // namespace fuzz
