// Writes every target's seed inputs into FOLDER/<target>/, for the fuzzer to start from.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "FuzzTargets.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    for (const fuzz::Target& t : fuzz::targets()) {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / t.name;
        // A folder that already exists is no error, so a second run writes over the files of the
        // same number.
        std::filesystem::create_directories(folder);
        int n = 0;
        for (const fuzz::Bytes& seed : t.seeds()) {
            // The count goes up before use, so names start at seed-1. Files beyond the current
            // seed count are left in place.
            std::ofstream out(folder / ("seed-" + std::to_string(++n)), std::ios::binary);
            out.write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
        }
    }
    return 0;
}
