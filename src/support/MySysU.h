#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Small helpers shared by the whole program.

// Leading '0' characters dropped; "0" when nothing is left.
std::string StripLeadingZeros(std::string_view s);
// The decimal number after its leading zeros; throws std::invalid_argument when it is not one.
int ZeroStrToInt(std::string_view s);
// The last Width digits of Value + 1,000,000,000: Value zero-padded to Width.
std::string IntToZeroStr(int value, int width);
// A resource name: Prefix, then Value zero-padded to Width ("A", 3, 2 gives "A03").
std::string PrefixedZeroStr(std::string_view prefix, int value, int width);

void SwapInt(int& a, int& b);
void CapInt(int& v, int limit);
// The low bound is tested first.
void ClampInt(int& v, int lo, int hi);
int ClampedInt(int v, int lo, int hi);
// Left and top edges inside, right and bottom outside.
bool PtInBox(int left, int top, int width, int height, int x, int y);

std::uint32_t PackRGB(int r, int g, int b);
void UnpackRGB(std::uint32_t c, int& r, int& g, int& b);
