#pragma once
#include "FormFixture.h"

#include <algorithm>

// What the mascot's place and the gauge show, on the window and in the frame picture.
class MascotTest : public FormTest {
protected:
    static constexpr plat::Rect CelPlace{MascotX, MascotY, MascotW, MascotH};

    bool ShowsCel(const plat::Bitmap& picture, int pose, int face, int row) {
        return SameRect(picture, CelPlace, f().MascotImage, (pose * 3 + face) * MascotW, row * MascotH);
    }
    bool WindowShows(int row) { return ShowsCel(Screen(), f().MascotPose, f().MascotFace, row); }
    bool FrameShows(int row) { return ShowsCel(f().BackBuffer, f().MascotPose, f().MascotFace, row); }

    // How often the mascot's place was drawn onto the window since the last call.
    int MascotDraws() { return TakeDraws(CelPlace); }
    int TakeDraws(plat::Rect place) {
        int n = 0;
        for (const plat::Rect& r : fakes.window.invalidated) n += r == place;
        fakes.window.invalidated.clear();
        return n;
    }

    // A whole gauge as drawn at once: the bar v pixels full, the icon of the level over the bar's
    // last rows.
    bool ShowsGauge(const plat::Bitmap& picture, int v, int level) {
        const plat::Bitmap& art = f().MascotImage;
        const int x = GaugeX + GaugeBarX, y = GaugeY + GaugeBarY, srcX = GaugeSrcX + GaugeBarX;
        const int fullY = GaugeSrcY + 2 * GaugeH + GaugeBarY, emptyY = GaugeSrcY + GaugeH + GaugeBarY;
        const int above = GaugeHeartY - GaugeBarY, left = GaugeHeartX - GaugeBarX;
        auto bar = [&](plat::Rect r) {
            const int full = std::clamp(v - (r.x - x), 0, r.w);
            return SameRect(picture, {r.x, r.y, full, r.h}, art, srcX + r.x - x, fullY + r.y - y) &&
                   SameRect(picture, {r.x + full, r.y, r.w - full, r.h}, art, srcX + r.x - x + full, emptyY + r.y - y);
        };
        return bar({x, y, GaugeBarW, above}) && bar({x, y + above, left, GaugeBarH - above}) &&
               SameRect(picture, {GaugeX + GaugeHeartX, GaugeY + GaugeHeartY, GaugeHeartW, GaugeHeartH}, art,
                        GaugeSrcX + GaugeHeartX, GaugeSrcY + level * GaugeH + GaugeHeartY);
    }

    void SeeCards(int count) {
        f().MarkCardUnseen(0, true);
        for (int k = 1; k <= count; ++k) f().MarkCardSeen(k, false);
        f().CountSeenCards();
    }

    // The next step ends the running action.
    void EndActionNext() { f().MascotCounter = f().MascotDelay; }
};
