#include "platform/ui/Bitmap.h"
#include "platform/ui/Clip.h"
#include "platform/ui/Cpu.h"
#include "platform/ui/StretchRows.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace plat {

Bitmap::Bitmap(int width, int height) { setSize(width, height); }

void Bitmap::setSize(int width, int height) {
    w_ = std::max(width, 0);
    h_ = std::max(height, 0);
    data_.assign(stride() * std::size_t(h_), 0);
}

Color Bitmap::pixel(int x, int y) const {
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

void Bitmap::fill(Color c) {
    for (int x = 0; x < w_; ++x) setPixel(x, 0, c);
    for (int y = 1; y < h_; ++y) std::memcpy(scanLine(y), scanLine(0), stride());
}

void Bitmap::copyRect(int dx, int dy, const Bitmap& src, Rect r) {
    if (!clipCopy(dx, dy, r, src.w_, src.h_, w_, h_)) return;

    const std::size_t bytes = std::size_t(r.w) * 3;
    auto row = [&](int i) {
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

void Bitmap::drawAround(int x, int y, const Bitmap& src, Rect hole) {
    // The hole within the picture's place, as rows and columns of src.
    const int left = std::clamp(hole.x - x, 0, src.w_), right = std::clamp(hole.x + hole.w - x, left, src.w_);
    const int top = std::clamp(hole.y - y, 0, src.h_), bottom = std::clamp(hole.y + hole.h - y, top, src.h_);
    if (left == right || top == bottom) return draw(x, y, src);
    copyRect(x, y, src, {0, 0, src.w_, top});
    copyRect(x, y + top, src, {0, top, left, bottom - top});
    copyRect(x + right, y + top, src, {right, top, src.w_ - right, bottom - top});
    copyRect(x, y + bottom, src, {0, bottom, src.w_, src.h_ - bottom});
}

void Bitmap::stretchRect(Rect d, const Bitmap& src, Rect s) {
    if (d.w <= 0 || d.h <= 0 || s.w <= 0 || s.h <= 0) return;
    if (&src == this) {
        const Bitmap copy = src;
        stretchRect(d, copy, s);
        return;
    }
    const int i0 = std::max(0, -d.x), i1 = std::min(d.w, w_ - d.x);
    const int j0 = std::max(0, -d.y), j1 = std::min(d.h, h_ - d.y);
    if (i0 >= i1 || j0 >= j1) return;
    std::vector<int> columns;  // source byte offset of each destination column, -1 outside src
    columns.reserve(std::size_t(i1 - i0));
    for (int i = i0; i < i1; ++i) {
        const int sx = s.x + int(std::int64_t(i) * s.w / d.w);
        columns.push_back(sx >= 0 && sx < src.w_ ? sx * 3 : -1);
    }
    // Every column lies in the source: the fast paths below may then copy whole rows.
    const bool whole = std::find(columns.begin(), columns.end(), -1) == columns.end();
    const std::size_t n = columns.size();
    // Columns that follow each other in the source are copied as one run when runs are long
    // (always so unscaled; a shuffle beats runs of under 32 pixels); otherwise four pixels go to
    // a shuffle where the processor has one, and each remaining pixel is moved as a word where
    // the source row has a byte to spare after it (the next pixel overwrites the fourth byte).
    struct Run {
        std::size_t at, from, bytes;
    };
    std::vector<Run> runs;
    if (whole)
        for (std::size_t k = 0; k < n; ++k) {
            if (k > 0 && columns[k] == columns[k - 1] + 3) runs.back().bytes += 3;
            else runs.push_back({k * 3, std::size_t(columns[k]), 3});
        }
    const bool shuffle = hasByteShuffle();
    const bool byRuns = whole && runs.size() * (shuffle ? 32 : 4) <= n;
    const stretch::QuadPlan plan = whole && !byRuns && shuffle ? stretch::planQuads(columns) : stretch::QuadPlan();
    const std::uint8_t* srcEnd = src.scanLine(0) + src.stride() * std::size_t(src.h_);
    std::size_t words = 0;
    if (whole)
        while (words + 1 < n && std::size_t(columns[words]) + 4 <= src.stride()) ++words;
    for (int j = j0; j < j1; ++j) {
        const int sy = s.y + int(std::int64_t(j) * s.h / d.h);
        if (sy < 0 || sy >= src.h_) continue;
        std::uint8_t* out = scanLine(d.y + j) + std::size_t(d.x + i0) * 3;
        const std::uint8_t* in = src.scanLine(sy);
        if (byRuns) {
            for (const Run& r : runs) std::memcpy(out + r.at, in + r.from, r.bytes);
        } else {
            // The last rows of the source may not have 32 bytes after a quad's first pixel.
            const std::size_t done = stretch::gatherShuffled(out, in, plan, std::size_t(srcEnd - in));
            stretch::gatherPlain(out, in, columns, done, words);
        }
    }
}

}  // namespace plat
