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

std::vector<TKeyFocus::Run> TKeyFocus::Runs(const plat::Rect& outline, plat::DrawnControl::Shape shape,
                                            const plat::Rect& window) {
    plat::Rect box{outline.x - MarkWidth, outline.y - MarkWidth, outline.w + 2 * MarkWidth, outline.h + 2 * MarkWidth};
    const int right = std::min(box.x + box.w, window.x + window.w), bottom = std::min(box.y + box.h, window.y + window.h);
    box.x = std::max(box.x, window.x);
    box.y = std::max(box.y, window.y);
    box.w = right - box.x;
    box.h = bottom - box.y;
    std::vector<Run> runs;
    if (box.w <= 0 || box.h <= 0) return runs;
    const double r = shape == plat::DrawnControl::Pill    ? box.h / 2.0
                     : shape == plat::DrawnControl::Round ? std::min(box.w, box.h) / 2.0
                                                          : 3.0;
    for (int y = box.y; y < box.y + box.h; ++y) {
        for (int x = box.x; x < box.x + box.w;) {
            const double d = Depth(x + 0.5, y + 0.5, box, r);
            if (d < 0 || d >= MarkWidth) {
                ++x;
                continue;
            }
            const bool light = d >= RingWidth;
            int end = x + 1;
            while (end < box.x + box.w) {
                const double e = Depth(end + 0.5, y + 0.5, box, r);
                if (e < 0 || e >= MarkWidth || (e >= RingWidth) != light) break;
                ++end;
            }
            runs.push_back({x, y, end - x, light});
            x = end;
        }
    }
    return runs;
}

void TKeyFocus::Draw(plat::Window& w, const plat::Rect& outline, plat::DrawnControl::Shape shape,
                     const plat::Rect& window) {
    if (runs_.empty() || runsFor_ != outline || shapeFor_ != shape || windowFor_ != window) {
        runs_ = Runs(outline, shape, window);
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
