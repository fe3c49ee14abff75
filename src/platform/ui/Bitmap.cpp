#include "platform/ui/Bitmap.h"
#include "platform/ui/Clip.h"
#include "platform/ui/Cpu.h"
#include "platform/ui/StretchRows.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace plat {

namespace {

std::atomic<double> drawingScale{1.0};

}  // namespace

double Bitmap::deviceScale() { return drawingScale.load(std::memory_order_relaxed); }

void Bitmap::setDeviceScale(double scale) { drawingScale.store(scale > 0 ? scale : 1, std::memory_order_relaxed); }

int Bitmap::deviceOf(int v, double scale) { return scale == 1 ? v : int(std::floor(v * scale + 0.5)); }

Rect Bitmap::toDevice(Rect r) const {
    if (s_ == 1) return r;
    const int x = toDevice(r.x), y = toDevice(r.y);
    return {x, y, toDevice(r.x + r.w) - x, toDevice(r.y + r.h) - y};
}

Bitmap::Bitmap(int width, int height) : s_(deviceScale()) { setSize(width, height); }

Bitmap::Bitmap(int width, int height, double scale) : s_(scale > 0 ? scale : 1) { setSize(width, height); }

void Bitmap::setSize(int width, int height) {
    w_ = std::max(width, 0);
    h_ = std::max(height, 0);
    dw_ = toDevice(w_);
    dh_ = toDevice(h_);
    data_.assign(stride() * std::size_t(dh_), 0);
}

void Bitmap::adoptScale(double scale) {
    s_ = scale > 0 ? scale : 1;
    w_ = s_ == 1 ? dw_ : int(std::floor(dw_ / s_ + 0.5));
    h_ = s_ == 1 ? dh_ : int(std::floor(dh_ / s_ + 0.5));
}

Color Bitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0xFFFFFFFF;
    const std::uint8_t* p = scanLine(std::min(toDevice(y), dh_ - 1)) + std::size_t(std::min(toDevice(x), dw_ - 1)) * 3;
    return Color(p[2]) | Color(p[1]) << 8 | Color(p[0]) << 16;
}

void Bitmap::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const Rect d = toDevice(Rect{x, y, 1, 1});
    for (int j = d.y; j < d.y + d.h; ++j)
        for (int i = d.x; i < d.x + d.w; ++i) {
            std::uint8_t* p = scanLine(j) + std::size_t(i) * 3;
            p[0] = std::uint8_t(c >> 16);
            p[1] = std::uint8_t(c >> 8);
            p[2] = std::uint8_t(c);
        }
}

void Bitmap::fill(Color c) {
    if (dw_ == 0 || dh_ == 0) return;
    for (int x = 0; x < dw_; ++x) {
        std::uint8_t* p = scanLine(0) + std::size_t(x) * 3;
        p[0] = std::uint8_t(c >> 16);
        p[1] = std::uint8_t(c >> 8);
        p[2] = std::uint8_t(c);
    }
    for (int y = 1; y < dh_; ++y) std::memcpy(scanLine(y), scanLine(0), stride());
}

void Bitmap::copyRect(int dx, int dy, const Bitmap& src, Rect r) {
    if (!clipCopy(dx, dy, r, src.w_, src.h_, w_, h_)) return;
    const Rect to = toDevice(Rect{dx, dy, r.w, r.h});
    const Rect from = src.toDevice(r);
    if (to.w != from.w || to.h != from.h) return stretchDevice(to, src, from);

    const std::size_t bytes = std::size_t(to.w) * 3;
    auto row = [&](int i) {
        std::memmove(scanLine(to.y + i) + std::size_t(to.x) * 3,
                     src.scanLine(from.y + i) + std::size_t(from.x) * 3, bytes);
    };
    // Within one bitmap, a copy downwards must start at the bottom row.
    if (&src == this && to.y > from.y) {
        for (int i = to.h - 1; i >= 0; --i) row(i);
    } else {
        for (int i = 0; i < to.h; ++i) row(i);
    }
}

Bitmap Bitmap::resampled(double scale) const {
    Bitmap out(w_, h_, scale);
    if (out.dw_ == 0 || out.dh_ == 0 || dw_ == 0 || dh_ == 0) return out;
    // Each output pixel covers [k * step, (k + 1) * step) of the source: the pixels it covers in
    // whole count fully, those at its ends in part.
    struct Tap {
        int at;
        float weight;
    };
    auto taps = [](int n, int outN) {
        std::vector<std::vector<Tap>> all(static_cast<std::size_t>(outN));
        const double step = double(n) / outN;
        for (int k = 0; k < outN; ++k) {
            const double a = k * step, b = std::min(double(n), (k + 1) * step);
            for (int i = int(a); i < n && i < b; ++i) {
                const double cover = std::min(b, i + 1.0) - std::max(a, double(i));
                if (cover > 1e-9) all[std::size_t(k)].push_back({i, float(cover / (b - a))});
            }
        }
        return all;
    };
    const auto across = taps(dw_, out.dw_), down = taps(dh_, out.dh_);
    std::vector<float> rows(std::size_t(dh_) * std::size_t(out.dw_) * 3);
    for (int y = 0; y < dh_; ++y) {
        const std::uint8_t* in = scanLine(y);
        float* o = rows.data() + std::size_t(y) * std::size_t(out.dw_) * 3;
        for (int x = 0; x < out.dw_; ++x)
            for (const Tap& t : across[std::size_t(x)])
                for (int c = 0; c < 3; ++c) o[x * 3 + c] += t.weight * in[t.at * 3 + c];
    }
    for (int y = 0; y < out.dh_; ++y) {
        std::uint8_t* o = out.scanLine(y);
        for (int x = 0; x < out.dw_ * 3; ++x) {
            float v = 0;
            for (const Tap& t : down[std::size_t(y)]) v += t.weight * rows[std::size_t(t.at) * std::size_t(out.dw_) * 3 + std::size_t(x)];
            o[x] = std::uint8_t(std::clamp(v + 0.5f, 0.0f, 255.0f));
        }
    }
    return out;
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
    stretchDevice(toDevice(d), src, src.toDevice(s));
}

void Bitmap::stretchDevice(Rect d, const Bitmap& src, Rect s) {
    if (d.w <= 0 || d.h <= 0 || s.w <= 0 || s.h <= 0) return;
    if (&src == this) {
        const Bitmap copy = src;
        stretchDevice(d, copy, s);
        return;
    }
    const int i0 = std::max(0, -d.x), i1 = std::min(d.w, dw_ - d.x);
    const int j0 = std::max(0, -d.y), j1 = std::min(d.h, dh_ - d.y);
    if (i0 >= i1 || j0 >= j1) return;
    std::vector<int> columns;  // source byte offset of each destination column, -1 outside src
    columns.reserve(std::size_t(i1 - i0));
    for (int i = i0; i < i1; ++i) {
        const int sx = s.x + int(std::int64_t(i) * s.w / d.w);
        columns.push_back(sx >= 0 && sx < src.dw_ ? sx * 3 : -1);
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
    const std::uint8_t* srcEnd = src.scanLine(0) + src.stride() * std::size_t(src.dh_);
    std::size_t words = 0;
    if (whole)
        while (words + 1 < n && std::size_t(columns[words]) + 4 <= src.stride()) ++words;
    for (int j = j0; j < j1; ++j) {
        const int sy = s.y + int(std::int64_t(j) * s.h / d.h);
        if (sy < 0 || sy >= src.dh_) continue;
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
