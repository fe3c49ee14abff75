#pragma once

namespace plat {

// Whether the processor has SSSE3's byte shuffle (pshufb), which the pixel loops use when it is there.
inline bool hasByteShuffle() {
#if defined(__x86_64__)
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
#else
    return false;
#endif
}

}  // namespace plat
