#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Every reader of outside bytes, as a fuzz target: what it does with one input, and the
// small seed inputs it starts from.
namespace fuzz {

using Bytes = std::vector<std::uint8_t>;
using Input = std::span<const std::uint8_t>;

struct Target {
    const char* name;
    void (*run)(Input data);
    std::vector<Bytes> (*seeds)();
};

const std::vector<Target>& targets();
const Target* findTarget(const std::string& name);

// A property that does not hold: reported and ended as a crash, so the fuzzer keeps the input.
[[noreturn]] void fail(const char* what, const char* file, int line);

inline Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

}  // namespace fuzz

#define FUZZ_CHECK(cond) \
    do {                 \
        if (!(cond)) ::fuzz::fail(#cond, __FILE__, __LINE__); \
    } while (0)

// One declaration per target, defined in targets/.
#define FUZZ_TARGET_DECL(id)           \
    namespace fuzz {                   \
    void id##Run(Input data);          \
    std::vector<Bytes> id##Seeds();    \
    }
FUZZ_TARGET_DECL(ini)
FUZZ_TARGET_DECL(bmp)
FUZZ_TARGET_DECL(jpeg)
FUZZ_TARGET_DECL(region)
FUZZ_TARGET_DECL(regionStream)
FUZZ_TARGET_DECL(shiftJis)
FUZZ_TARGET_DECL(wave)
FUZZ_TARGET_DECL(cursor)
FUZZ_TARGET_DECL(seenCards)
FUZZ_TARGET_DECL(wish)
FUZZ_TARGET_DECL(raise)
#undef FUZZ_TARGET_DECL
