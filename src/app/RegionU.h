#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/Bitmap.h"

// The window's outline as a region, built from a mask picture.

class ERgnError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace RgnMessage {
inline constexpr const char* AddCannotCreate = "TRegion.Add: Cannot Create Region";
inline constexpr const char* CopyCannotCreate = "TRegion.CopyHandle: Cannot Create Region";
inline constexpr const char* LoadCannotCreate = "TRegion.LoadFromStream: Cannot Create Region";
inline constexpr const char* LoadCannotAdd = "TRegion.LoadFromStream: Cannot Add Region";
inline constexpr const char* MakeFailed = "TRegion.makeRgnFromBitmap Failed";
}  // namespace RgnMessage

[[noreturn]] void RaiseRgnError(const std::string& message);

// A region is the union of its rectangles; the window turns it into its shape.
using RegionRects = std::vector<plat::Rect>;

RegionRects NewEmptyRegion();

// Rows of pixels as the region builder reads them, top row first. Only 24 bits per pixel
// (blue, green, red) can be read; a plat::Bitmap is always that.
struct PixelRows {
    int Width = 0, Height = 0;
    int BitsPerPixel = 24;
    std::size_t Stride = 0;
    const std::uint8_t* Bits = nullptr;

    PixelRows(int width, int height, int bitsPerPixel, std::size_t stride, const std::uint8_t* bits)
        : Width(width), Height(height), BitsPerPixel(bitsPerPixel), Stride(stride), Bits(bits) {}
    PixelRows(const plat::Bitmap& bitmap)  // NOLINT(google-explicit-constructor)
        : PixelRows(bitmap.width(), bitmap.height(), 24, bitmap.stride(), bitmap.scanLine(0)) {}
};

// The region stream of a bitmap: a 32-byte header (size, type 1, count, 0, bounds 0, 0, width,
// height) and one rectangle (left, top, right, bottom) per run of pixels not of
// TransparentColor, rows top to bottom and runs left to right; little-endian 32-bit fields.
// Raises ERgnError when the bitmap is not 24 bits per pixel.
std::vector<std::uint8_t> RegionStreamFromBitmap(const PixelRows& bitmap, plat::Color transparentColor);

class TRegion {
public:
    TRegion() : handle_(NewEmptyRegion()) {}

    const RegionRects& Handle() const { return handle_; }
    // A copy the caller owns.
    RegionRects CopyHandle() const;

    // Reads a region stream from the stream's position, in pieces of at most 4000 rectangles.
    // On failure raises ERgnError and keeps the old region.
    void LoadFromStream(std::istream& stream);
    // The region of all pixels whose colour is not TransparentColor.
    void makeRgnFromBitmap(const PixelRows& bitmap, plat::Color transparentColor);

private:
    // LoadFromStream's reading, with `read` filling the bytes asked for or answering false.
    void LoadFromReader(const std::function<bool(std::uint8_t* to, std::size_t n)>& read);

    RegionRects handle_;
};

// The window's region from its mask picture.
TRegion MakeWindowRegion(const plat::Bitmap& graphic, plat::Color transparentColor);
