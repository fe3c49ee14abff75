/*
 * Turns a mask picture into a list of rectangles by way of a byte stream. RegionStreamFromBitmap
 * scans the pixels and writes a header and one rectangle per run; LoadFromReader takes such bytes
 * back in pieces, and regionFromData checks and converts each piece. The same reader serves a real
 * stream and a block of memory, the only difference being the callback that supplies the bytes.
 * Failures come out as ERgnError.
 */
#include "app/RegionU.h"

#include <algorithm>
#include <limits>
#include <new>
#include <istream>

#include "platform/formats/LittleEndian.h"

namespace {

constexpr std::size_t HeaderSize = 32;
constexpr std::size_t RectSize = 16;
constexpr std::uint32_t PieceRects = 4000;
constexpr std::uint32_t RectanglesType = 1;

// Overwrites four bytes already in place, lowest first: 4000 is stored as A0 0F 00 00.
void patchField(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

bool readExactly(std::istream& in, std::uint8_t* to, std::size_t n) {
    in.read(reinterpret_cast<char*>(to), std::streamsize(n));
    return std::size_t(in.gcount()) == n;
}

// Goes through a signed 32-bit value so that negative edges survive, then widens so that
// subtracting two edges cannot overflow.
std::int64_t signedField(std::span<const std::uint8_t> b, std::size_t at) { return std::int32_t(plat::u32(b, at)); }

// A region from a header and its rectangles, as the system's region-from-data call makes it:
// empty rectangles add nothing.
RegionRects regionFromData(std::span<const std::uint8_t> data) {
    const std::uint32_t count = plat::u32(data, 8);
    if (plat::u32(data, 0) != HeaderSize || plat::u32(data, 4) != RectanglesType ||
        HeaderSize + std::size_t(count) * RectSize > data.size())
        RaiseRgnError(RgnMessage::LoadCannotCreate);
    RegionRects part;
    for (std::size_t at = HeaderSize; at < HeaderSize + std::size_t(count) * RectSize; at += RectSize) {
        const std::int64_t left = signedField(data, at), top = signedField(data, at + 4);
        const std::int64_t width = signedField(data, at + 8) - left, height = signedField(data, at + 12) - top;
        // Reversed edges count as empty too: left 10 and right 4 give width -6 and are dropped.
        if (width <= 0 || height <= 0) continue;
        // Edges at opposite ends of the 32-bit range can lie up to 4294967295 apart, more than an
        // int width can hold.
        if (width > std::numeric_limits<int>::max() || height > std::numeric_limits<int>::max())
            RaiseRgnError(RgnMessage::LoadCannotCreate);
        part.push_back({int(left), int(top), int(width), int(height)});
    }
    return part;
}

// Only appends; overlapping rectangles stay as separate entries.
void addRegion(RegionRects& to, const RegionRects& part) {
    try {
        to.insert(to.end(), part.begin(), part.end());
    } catch (const std::bad_alloc&) {
        RaiseRgnError(RgnMessage::LoadCannotAdd);
    }
}

}  // namespace

void RaiseRgnError(const std::string& message) { throw ERgnError(message); }

RegionRects NewEmptyRegion() { return {}; }

std::vector<std::uint8_t> RegionStreamFromBitmap(const PixelRows& bitmap, plat::Color transparentColor) {
    if (bitmap.BitsPerPixel != 24) RaiseRgnError(RgnMessage::MakeFailed);
    std::vector<std::uint8_t> out;
    for (std::uint32_t v : {std::uint32_t(HeaderSize), RectanglesType, 0u, 0u, 0u, 0u, std::uint32_t(bitmap.Width),
                            std::uint32_t(bitmap.Height)})
        plat::putU32(out, v);
    // The number of runs is known only after the scan, so the header goes out with count 0 and is
    // patched at the end.
    std::uint32_t count = 0;
    // Right and bottom are exclusive, which makes a run one pixel high and right - left wide.
    const auto addRun = [&](int left, int y, int right) {
        for (int v : {left, y, right, y + 1}) plat::putU32(out, std::uint32_t(v));
        ++count;
    };
    for (int y = 0; y < bitmap.Height; ++y) {
        const std::uint8_t* row = bitmap.Bits + std::size_t(y) * bitmap.Stride;
        // -1 means no run is open. In a row five wide where only pixels 0 and 3 are transparent,
        // the runs are 1 to 3 and 4 to 5; the second is closed after the loop.
        int start = -1;
        for (int x = 0; x < bitmap.Width; ++x) {
            const std::uint8_t* p = row + 3 * std::size_t(x);
            // Pixels lie as blue, green, red, while a colour has red lowest: bytes 10, 20, 30 give
            // 30 + 20 * 256 + 10 * 65536 = 660510.
            const plat::Color colour = p[2] + p[1] * 256u + p[0] * 65536u;
            if (colour == transparentColor) {
                if (start != -1) addRun(start, y, x);
                start = -1;
            } else if (start == -1) {
                start = x;
            }
        }
        if (start != -1) addRun(start, y, bitmap.Width);
    }
    patchField(out, 8, count);
    return out;
}

RegionRects TRegion::CopyHandle() const {
    try {
        return handle_;
    } catch (const std::bad_alloc&) {
        RaiseRgnError(RgnMessage::CopyCannotCreate);
    }
}

void TRegion::LoadFromStream(std::istream& stream) {
    LoadFromReader([&stream](std::uint8_t* to, std::size_t n) { return readExactly(stream, to, n); });
}

void TRegion::LoadFromReader(const std::function<bool(std::uint8_t* to, std::size_t n)>& read) {
    std::vector<std::uint8_t> buffer(HeaderSize + PieceRects * RectSize);
    if (!read(buffer.data(), HeaderSize)) RaiseRgnError(RgnMessage::LoadCannotCreate);
    patchField(buffer, 12, 0);
    RegionRects result = NewEmptyRegion();
    // The full count is read before the loop overwrites that field. 9000 rectangles are taken as
    // 4000, 4000 and 1000; a count of 0 gives an empty region.
    for (std::uint32_t remaining = plat::u32(buffer, 8); remaining > 0;) {
        const std::uint32_t n = std::min(remaining, PieceRects);
        // Each piece poses as a complete region under the same header, so the count must match the
        // rectangles that follow it.
        patchField(buffer, 8, n);
        if (!read(buffer.data() + HeaderSize, n * RectSize)) RaiseRgnError(RgnMessage::LoadCannotCreate);
        addRegion(result, regionFromData(std::span(buffer).first(HeaderSize + n * RectSize)));
        remaining -= n;
    }
    // Replaced only after the last piece has succeeded, which is what keeps the old region on
    // failure.
    handle_ = std::move(result);
}

// The stream is read where it lies in memory: a string stream would first set up the standard
// library's locales, a quarter of a megabyte of its pages, for this one read at start-up.
void TRegion::makeRgnFromBitmap(const PixelRows& bitmap, plat::Color transparentColor) {
    const std::vector<std::uint8_t> data = RegionStreamFromBitmap(bitmap, transparentColor);
    std::size_t at = 0;
    LoadFromReader([&](std::uint8_t* to, std::size_t n) {
        // Comparing with what is left avoids a sum that could overflow; at never passes the end.
        if (n > data.size() - at) return false;
        std::copy_n(data.begin() + std::ptrdiff_t(at), n, to);
        at += n;
        return true;
    });
}

TRegion MakeWindowRegion(const plat::Bitmap& graphic, plat::Color transparentColor) {
    TRegion region;
    region.makeRgnFromBitmap(graphic, transparentColor);
    return region;
}
