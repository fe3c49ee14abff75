/*
 * Answers whether shuffled loops may run: the processor is asked once and its answer kept, while
 * the permission is read afresh on each call.
 */
#include "platform/ui/Cpu.h"

#include <atomic>

namespace plat {
namespace {

std::atomic<bool> allowed{true};

bool processorHasByteShuffle() {
#if defined(__x86_64__)
    return __builtin_cpu_supports("ssse3");
#else
    return false;
#endif
}

}  // namespace

bool hasByteShuffle() {
    static const bool has = processorHasByteShuffle();
    return has && allowed.load(std::memory_order_relaxed);
}

void allowByteShuffle(bool allow) { allowed.store(allow, std::memory_order_relaxed); }

}  // namespace plat
