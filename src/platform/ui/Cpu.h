#pragma once

namespace plat {

// Whether the pixel loops use SSSE3's byte shuffle (pshufb): where the processor has it and it
// is allowed. Each shuffled loop has a plain twin beside it; the tests run both.
bool hasByteShuffle();
void allowByteShuffle(bool allowed);

}  // namespace plat
