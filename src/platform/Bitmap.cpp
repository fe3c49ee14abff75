/*
 * Stores a picture as rows of three-byte pixels and copies between pictures. The bytes lie in the
 * reverse order of Color, whose low byte is the third one stored. Reads, writes and copies that
 * reach outside a picture are cut off or ignored instead of failing.
 */
#include "platform/Bitmap.h"
#include "platform/Clip.h"

#include <algorithm>
#include <cstring>

namespace plat {

Bitmap::Bitmap(int width, int height) { setSize(width, height); }

// Negative sizes count as 0. The old content is lost even when the size stays the same, and the
// new pixels are zero.
void Bitmap::setSize(int width, int height) {
    w_ = std::max(width, 0);
    h_ = std::max(height, 0);
    data_.assign(stride() * std::size_t(h_), 0);
}

Color Bitmap::pixel(int x, int y) const {
    // Stored colours fit in 24 bits, so this value cannot be mistaken for a pixel.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0xFFFFFFFF;
    const std::uint8_t* p = scanLine(y) + std::size_t(x) * 3;
    return Color(p[2]) | Color(p[1]) << 8 | Color(p[0]) << 16;
}

void Bitmap::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    std::uint8_t* p = scanLine(y) + std::size_t(x) * 3;
    p[0] = std::uint8_t(c >> 16);
    p[1] = std::uint8_t(c >> 8);
    p[2] = std::uint8_t(c);
}

// Row 0 is set pixel by pixel and then copied to the rows below; an empty bitmap passes through
// both loops untouched.
void Bitmap::fill(Color c) {
    for (int x = 0; x < w_; ++x) setPixel(x, 0, c);
    for (int y = 1; y < h_; ++y) std::memcpy(scanLine(y), scanLine(0), stride());
}

void Bitmap::copyRect(int dx, int dy, const Bitmap& src, Rect r) {
    if (!clipCopy(dx, dy, r, src.w_, src.h_, w_, h_)) return;

    const std::size_t bytes = std::size_t(r.w) * 3;
    auto row = [&](int i) {
        // Source and target may overlap within one row of the same bitmap, which memmove allows
        // and memcpy does not.
        std::memmove(scanLine(dy + i) + std::size_t(dx) * 3,
                     src.scanLine(r.y + i) + std::size_t(r.x) * 3, bytes);
    };
    // Within one bitmap, a copy downwards must start at the bottom row.
    if (&src == this && dy > r.y) {
        for (int i = r.h - 1; i >= 0; --i) row(i);
    } else {
        for (int i = 0; i < r.h; ++i) row(i);
    }
}

// Takes the nearest source pixel without blending: 2 pixels stretched to 4 are read as 0, 0, 1, 1.
// Where the source rectangle lies outside src, the target keeps its pixels.
void Bitmap::stretchRect(Rect d, const Bitmap& src, Rect s) {
    if (d.w <= 0 || d.h <= 0 || s.w <= 0 || s.h <= 0) return;
    // Stretching in place would read pixels already overwritten, so a copy serves as the source.
    if (&src == this) {
        const Bitmap copy = src;
        stretchRect(d, copy, s);
        return;
    }
    // Clipping narrows the loops but leaves d.w and d.h as the scale, so a picture partly outside
    // keeps its proportions.
    const int i0 = std::max(0, -d.x), i1 = std::min(d.w, w_ - d.x);
    const int j0 = std::max(0, -d.y), j1 = std::min(d.h, h_ - d.y);
    for (int j = j0; j < j1; ++j) {
        const int sy = s.y + int(std::int64_t(j) * s.h / d.h);
        if (sy < 0 || sy >= src.h_) continue;
        const std::uint8_t* in = src.scanLine(sy);
        std::uint8_t* out = scanLine(d.y + j);
        for (int i = i0; i < i1; ++i) {
            const int sx = s.x + int(std::int64_t(i) * s.w / d.w);
            if (sx < 0 || sx >= src.w_) continue;
            std::memcpy(out + std::size_t(d.x + i) * 3, in + std::size_t(sx) * 3, 3);
        }
    }
}

}  // namespace plat
