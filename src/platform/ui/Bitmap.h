#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/ui/Geometry.h"

namespace plat {

// A 24-bit picture with direct row access (blue, green, red per pixel, top row first).
//
// Its size and every place in it are in the window's own coordinates; its pixels are device
// pixels, scale() of them to a unit. A unit's rectangle [x, x + w) covers device pixels
// [round(x * scale), round((x + w) * scale)), so that neighbouring rectangles tile at every
// scale. Rows, stride and the BMP writer are in device pixels; at scale 1 both are the same.
class Bitmap {
public:
    Bitmap() = default;
    // At the scale new bitmaps are made at (deviceScale()).
    Bitmap(int width, int height);
    Bitmap(int width, int height, double scale);

    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return w_ == 0 || h_ == 0; }
    double scale() const { return s_; }
    int deviceWidth() const { return dw_; }
    int deviceHeight() const { return dh_; }
    // A coordinate of this bitmap in its device pixels.
    int toDevice(int v) const { return s_ == 1 ? v : deviceOf(v, s_); }
    Rect toDevice(Rect r) const;
    static int deviceOf(int v, double scale);

    // The scale the platform draws at; new bitmaps and pictures are made at it. 1 until set.
    static double deviceScale();
    static void setDeviceScale(double scale);

    // New size, at the bitmap's scale (1 unless it was made or re-counted at another); every
    // pixel becomes black.
    void setSize(int width, int height);
    // The device pixels as they are, now counted as `scale` to a unit: the size becomes the
    // device size divided by it.
    void adoptScale(double scale);

    std::uint8_t* scanLine(int y) { return data_.data() + std::size_t(y) * stride(); }
    const std::uint8_t* scanLine(int y) const { return data_.data() + std::size_t(y) * stride(); }
    std::size_t stride() const { return std::size_t(dw_) * 3; }

    // Outside the bitmap a read gives all bits set and a write does nothing. A read gives the
    // first device pixel of the unit; a write sets all of them.
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color c);
    void fill(Color c);

    // Plain copy of src's rectangle to (dx, dy), clipped against both bitmaps.
    // src may be this bitmap. Between different scales, or where the rectangles' device sizes
    // differ by rounding, each device pixel takes the nearest source pixel.
    void copyRect(int dx, int dy, const Bitmap& src, Rect srcRect);
    // Stretching copy (nearest pixel) of src's rectangle into dst, clipped to this bitmap.
    void stretchRect(Rect dst, const Bitmap& src, Rect srcRect);
    // The same in device pixels of both bitmaps.
    void stretchDevice(Rect dst, const Bitmap& src, Rect srcRect);
    // The whole of src at (x, y).
    void draw(int x, int y, const Bitmap& src) { copyRect(x, y, src, {0, 0, src.w_, src.h_}); }
    // The same, but for the pixels inside hole (in this bitmap's coordinates), which keep theirs.
    void drawAround(int x, int y, const Bitmap& src, Rect hole);

    // The picture at another scale, each device pixel the mean of the source area it covers
    // (for pictures made at a higher scale, taken down once).
    Bitmap resampled(double scale) const;

    bool operator==(const Bitmap&) const = default;

private:
    int w_ = 0, h_ = 0;
    int dw_ = 0, dh_ = 0;
    double s_ = 1;
    std::vector<std::uint8_t> data_;
};

// A BMP file of 1, 4, 8 or 24 bits per pixel; false (and an empty bitmap) when it cannot be read.
bool readBmp(std::span<const std::uint8_t> file, Bitmap& out);
// A standard 24-bit BMP file of the bitmap.
std::vector<std::uint8_t> writeBmp24(const Bitmap& bmp);

// JPEG through libjpeg at full size and best quality; false (and an empty bitmap) on bad data.
bool decodeJpeg(std::span<const std::uint8_t> file, Bitmap& out);

}  // namespace plat
