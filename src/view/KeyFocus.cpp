#include "view/KeyFocus.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int MarkSpan = 768;  // longer than any row of the mark

// How far inside the rounded box (x, y, w, h) with corner radius r the point lies; negative outside.
double Depth(double px, double py, const plat::Rect& box, double r) {
    const double hw = box.w / 2.0, hh = box.h / 2.0;
    const double qx = std::abs(px - (box.x + hw)) - (hw - r), qy = std::abs(py - (box.y + hh)) - (hh - r);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0);
    return r - outside;
}

}  // namespace

namespace {

// The rings just inside the rounded box: light, with a dark edge on either side.
std::vector<TKeyFocus::Run> RingsIn(const plat::Rect& box, plat::DrawnControl::Shape shape) {
    std::vector<TKeyFocus::Run> runs;
    if (box.w <= 0 || box.h <= 0) return runs;
    const double r = shape == plat::DrawnControl::Pill    ? box.h / 2.0
                     : shape == plat::DrawnControl::Round ? std::min(box.w, box.h) / 2.0
                                                          : 3.0;
    const auto ring = [&](int x, int y) {  // 0 none, 1 dark, 2 light
        const double d = Depth(x + 0.5, y + 0.5, box, r);
        if (d < 0 || d >= TKeyFocus::MarkWidth) return 0;
        return d >= TKeyFocus::EdgeWidth && d < TKeyFocus::EdgeWidth + TKeyFocus::RingWidth ? 2 : 1;
    };
    for (int y = box.y; y < box.y + box.h; ++y) {
        for (int x = box.x; x < box.x + box.w;) {
            const int which = ring(x, y);
            int end = x + 1;
            while (end < box.x + box.w && ring(end, y) == which) ++end;
            if (which) runs.push_back({x, y, end - x, which == 2});
            x = end;
        }
    }
    return runs;
}

bool Inside(const std::vector<plat::Rect>& shape, int x, int y) {
    for (const plat::Rect& r : shape)
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
    return false;
}

}  // namespace

std::vector<TKeyFocus::Run> TKeyFocus::Runs(const plat::Rect& outline, plat::DrawnControl::Shape shape,
                                            const plat::Rect& window, const std::vector<plat::Rect>& outlineOfWindow) {
    int left = std::max(outline.x - MarkWidth, window.x), top = std::max(outline.y - MarkWidth, window.y);
    int right = std::min(outline.x + outline.w + MarkWidth, window.x + window.w);
    int bottom = std::min(outline.y + outline.h + MarkWidth, window.y + window.h);
    // Where a ring would leave the window's outline, that side comes in until the rings are whole.
    const double cx = outline.x + outline.w / 2.0, cy = outline.y + outline.h / 2.0;
    for (int tries = 0;; ++tries) {
        std::vector<Run> runs = RingsIn({left, top, right - left, bottom - top}, shape);
        if (outlineOfWindow.empty() || tries > 2 * MarkWidth) return runs;
        bool in[4] = {};  // left, top, right, bottom
        bool whole = true;
        for (const Run& run : runs)
            for (int x = run.x; x < run.x + run.w; ++x) {
                if (Inside(outlineOfWindow, x, run.y)) continue;
                whole = false;
                const double dx = (x + 0.5 - cx) / outline.w, dy = (run.y + 0.5 - cy) / outline.h;
                if (std::abs(dx) >= std::abs(dy)) in[dx < 0 ? 0 : 2] = true;
                else in[dy < 0 ? 1 : 3] = true;
            }
        if (whole) return runs;
        left += in[0];
        top += in[1];
        right -= in[2];
        bottom -= in[3];
    }
}

void TKeyFocus::Draw(plat::Window& w, const plat::Rect& outline, plat::DrawnControl::Shape shape,
                     const plat::Rect& window, const std::vector<plat::Rect>& outlineOfWindow) {
    if (runs_.empty() || runsFor_ != outline || shapeFor_ != shape || windowFor_ != window) {
        runs_ = Runs(outline, shape, window, outlineOfWindow);
        runsFor_ = outline;
        shapeFor_ = shape;
        windowFor_ = window;
    }
    if (dark_.width() == 0) {
        dark_ = plat::Bitmap(MarkSpan, 1);
        dark_.fill(Dark);
        light_ = plat::Bitmap(MarkSpan, 1);
        light_.fill(Light);
    }
    for (const Run& run : runs_) w.draw(run.x, run.y, run.light ? light_ : dark_, {0, 0, run.w, 1});
    marked_ = true;
}
