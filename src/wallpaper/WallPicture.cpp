/*
 * Paints a starry sky of the screen's size, lays the card panel over it and writes the result as a
 * BMP. ComposeWallpaper keeps a fixed order: faint stars, bright stars over them, and the panel
 * last, so that no star shows on it. The star routines share one tint and one random source, and a
 * star never darkens a pixel it touches. SaveWallpaper turns a failed write into an error whose
 * text can be shown to the user.
 */
#include "wallpaper/WallPicture.h"

#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/formats/FileMessages.h"
#include "platform/formats/WholeFile.h"
#include "support/MySysU.h"

namespace {

constexpr int CutCorner = 17;

// Moves a channel a percentage of the way to white: 55 at strength 50 with offset -30 gains 20
// percent of 200 and becomes 95. The clamp to 1 .. 100 keeps the result at 255 or below.
int BrightenChannel(int c, int strength, int offset) {
    return c + (255 - c) * ClampedInt(strength + offset, 1, 100) / 100;
}

// The sky and its tint, shared by the star routines while the sky is drawn.
class Sky {
public:
    Sky(plat::Bitmap& picture, plat::Random& random) : pic_(picture), random_(random) {}

    void DrawFaintStars() {
        const int w = pic_.width(), h = pic_.height();
        SetTint(-30, -30, 0);
        for (int n = (w / 5) * (h / 5) + 1; n > 0; --n) {
            const int strength = random_.random(25) + 1;
            const int y = random_.random(h);
            const int x = random_.random(w);
            StampStar(x, y, -1, strength);
        }
    }

    void DrawBrightStars() {
        const int w = pic_.width(), h = pic_.height();
        for (int n = (w / 20) * (h / 20) + 1; n > 0; --n) {
            SetTint(0, 0, 0);
            if (random_.random(5) == 0) {
                // Red and green are drawn in statements of their own: C++ leaves the order of
                // argument evaluation open, and three draws inside the call could change places.
                const int r = random_.random(61) - 30;
                const int g = random_.random(61) - 30;
                SetTint(r, g, random_.random(61) - 30);
            }
            const int strength = random_.random(80) + 21;
            const int kind = random_.random(4);
            const int y = random_.random(h);
            const int x = random_.random(w);
            StampStar(x, y, kind, strength);
        }
    }

private:
    void SetTint(int r, int g, int b) { tintR_ = r, tintG_ = g, tintB_ = b; }

    void StampStar(int x, int y, int kind, int strength) {
        if (kind == 0 && strength > 75) {
            if (random_.random(6) == 0) {
                // The shift toward blue colours the glow and the centre alike. It stays in the
                // shared tint, which DrawBrightStars resets before its next star.
                tintR_ -= 25;
                tintG_ -= 25;
                tintB_ = random_.random(26) + 25;
            }
            const int half = strength / 2, third = strength / 3;
            for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) GlowPixel(x + dx, y + dy, half);
            for (const auto& [dx, dy] : {std::pair{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}) GlowPixel(x + dx, y + dy, third);
        }
        GlowPixel(x, y, strength);
    }

    void GlowPixel(int x, int y, int strength) {
        int r, g, b;
        UnpackRGB(pic_.pixel(x, y), r, g, b);
        pic_.setPixel(x, y, PackRGB(BrightenChannel(r, strength, tintR_), BrightenChannel(g, strength, tintG_),
                                    BrightenChannel(b, strength, tintB_)));
    }

    plat::Bitmap& pic_;
    plat::Random& random_;
    int tintR_ = 0, tintG_ = 0, tintB_ = 0;
};

void CopyPanelStrip(plat::Bitmap& pic, const plat::Bitmap& backBuffer, int x, int y, int w, int h) {
    pic.copyRect(WallOffsetX(pic.width()) + x, WallOffsetY(pic.height()) + y, backBuffer,
                 {x, WallPanelTop + y, w, h});
}

// Whole in the middle; the corners cut along 45-degree lines.
void CopyPanel(plat::Bitmap& pic, const plat::Bitmap& backBuffer) {
    const int middle = WallPictureH - 2 * CutCorner;
    CopyPanelStrip(pic, backBuffer, 0, CutCorner, WallPictureW, middle);
    // At i = 1 the rows next to the middle lose 1 pixel at each side; at i = 17 the first and last
    // rows of the panel lose 17.
    for (int i = 1; i <= CutCorner; ++i) {
        CopyPanelStrip(pic, backBuffer, i, CutCorner - i, WallPictureW - 2 * i, 1);
        CopyPanelStrip(pic, backBuffer, i, CutCorner + middle - 1 + i, WallPictureW - 2 * i, 1);
    }
}

}  // namespace

int WallOffsetX(int screenW) { return (screenW - WallPictureW) / 2; }
int WallOffsetY(int screenH) { return (screenH - WallPictureH) / 2 - 7; }

plat::Bitmap ComposeWallpaper(const plat::Bitmap& backBuffer, int screenW, int screenH, plat::Random& random) {
    plat::Bitmap pic(screenW, screenH);
    Sky sky(pic, random);
    sky.DrawFaintStars();
    sky.DrawBrightStars();
    CopyPanel(pic, backBuffer);
    return pic;
}

void SaveWallpaper(const plat::Bitmap& picture, const plat::FileFolder& folder, const std::string& name) {
    try {
        plat::replaceWholeFile(folder, name, plat::writeBmp24(picture));
    } catch (const std::system_error& e) {
        throw std::runtime_error(plat::cannotWriteMessage("壁紙の画像", folder.path() + name, e.code()));
    }
}
