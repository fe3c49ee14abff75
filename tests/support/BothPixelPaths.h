#pragma once
#include <gtest/gtest.h>

#include "platform/Cpu.h"

// Runs `check` with the byte shuffles allowed, then with their plain twins, on any machine.
template <class Check>
void OnBothPixelPaths(const Check& check) {
    for (const bool shuffle : {true, false}) {
        SCOPED_TRACE(shuffle ? "shuffled where the processor can" : "plain");
        plat::allowByteShuffle(shuffle);
        check();
    }
    plat::allowByteShuffle(true);
}
