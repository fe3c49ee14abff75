// Every target's seeds and the inputs its findings left behind (regressions/<target>/)
// run through the same entry the fuzzer uses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "FuzzTargets.h"

namespace fuzz {
// GoogleTest finds this by argument-dependent lookup, which is why it sits in namespace fuzz;
// cases then print as the target's name instead of raw bytes.
void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }
}  // namespace fuzz

namespace {

fuzz::Bytes readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return fuzz::Bytes(std::istreambuf_iterator<char>(in), {});
}

class FuzzCorpus : public testing::TestWithParam<fuzz::Target> {};

TEST_P(FuzzCorpus, SeedsAndRegressionsHold) {
    const fuzz::Target& t = GetParam();
    const std::vector<fuzz::Bytes> seeds = t.seeds();
    // With an empty list the loop below would run nothing and still pass.
    EXPECT_FALSE(seeds.empty());
    // run returns no result: a FUZZ_CHECK that fails inside it aborts the whole test process.
    for (const fuzz::Bytes& seed : seeds) t.run(seed);
    const std::filesystem::path kept = std::filesystem::path(VELMORACLE_FUZZ_REGRESSIONS) / t.name;
    // A target without a regression folder is done after its seeds.
    if (!std::filesystem::exists(kept)) return;
    for (const auto& entry : std::filesystem::directory_iterator(kept)) {
        SCOPED_TRACE(entry.path().filename().string());
        t.run(readFile(entry.path()));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, testing::ValuesIn(fuzz::targets()),
                         [](const testing::TestParamInfo<fuzz::Target>& info) { return std::string(info.param.name); });

}  // namespace
