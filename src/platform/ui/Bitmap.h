#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/ui/Geometry.h"

namespace plat {

// A 24-bit picture with direct row access (blue, green, red per pixel, top row first).
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height);

    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return w_ == 0 || h_ == 0; }

    // New size; every pixel becomes black.
    void setSize(int width, int height);

    std::uint8_t* scanLine(int y) { return data_.data() + std::size_t(y) * stride(); }
    const std::uint8_t* scanLine(int y) const { return data_.data() + std::size_t(y) * stride(); }
    std::size_t stride() const { return std::size_t(w_) * 3; }

    // Outside the bitmap a read gives all bits set and a write does nothing.
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color c);
    void fill(Color c);

    // Plain copy of src's rectangle to (dx, dy), clipped against both bitmaps.
    // src may be this bitmap.
    void copyRect(int dx, int dy, const Bitmap& src, Rect srcRect);
    // Stretching copy (nearest pixel) of src's rectangle into dst, clipped to this bitmap.
    void stretchRect(Rect dst, const Bitmap& src, Rect srcRect);
    // The whole of src at (x, y).
    void draw(int x, int y, const Bitmap& src) { copyRect(x, y, src, {0, 0, src.w_, src.h_}); }
    // The same, but for the pixels inside hole (in this bitmap's coordinates), which keep theirs.
    void drawAround(int x, int y, const Bitmap& src, Rect hole);

    bool operator==(const Bitmap&) const = default;

private:
    int w_ = 0, h_ = 0;
    std::vector<std::uint8_t> data_;
};

// A BMP file of 1, 4, 8 or 24 bits per pixel; false (and an empty bitmap) when it cannot be read.
bool readBmp(std::span<const std::uint8_t> file, Bitmap& out);
// A standard 24-bit BMP file of the bitmap.
std::vector<std::uint8_t> writeBmp24(const Bitmap& bmp);

// JPEG through libjpeg at full size and best quality; false (and an empty bitmap) on bad data.
bool decodeJpeg(std::span<const std::uint8_t> file, Bitmap& out);

}  // namespace plat
