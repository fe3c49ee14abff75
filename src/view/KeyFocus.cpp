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

// Light or dark at that depth inside the mark.
bool LightAt(double depth, TKeyFocus::Layout layout) {
    switch (layout) {
    case TKeyFocus::LightOutside: return depth < TKeyFocus::MarkWidth / 2.0;
    case TKeyFocus::DarkOutside: return depth >= TKeyFocus::MarkWidth / 2.0;
    case TKeyFocus::Edged: break;
    }
    return depth >= TKeyFocus::EdgeWidth && depth < TKeyFocus::EdgeWidth + TKeyFocus::RingWidth;
}

// The rings just inside the rounded box.
std::vector<TKeyFocus::Run> RingsIn(const plat::Rect& box, plat::DrawnControl::Shape shape, TKeyFocus::Layout layout) {
    std::vector<TKeyFocus::Run> runs;
    if (box.w <= 0 || box.h <= 0) return runs;
    const double r = shape == plat::DrawnControl::Pill    ? box.h / 2.0
                     : shape == plat::DrawnControl::Round ? std::min(box.w, box.h) / 2.0
                                                          : 3.0;
    const auto ring = [&](int x, int y) {  // 0 none, 1 dark, 2 light
        const double d = Depth(x + 0.5, y + 0.5, box, r);
        if (d < 0 || d >= TKeyFocus::MarkWidth) return 0;
        return LightAt(d, layout) ? 2 : 1;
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
                                            const plat::Rect& window, const std::vector<plat::Rect>& outlineOfWindow,
                                            Layout layout) {
    int left = std::max(outline.x - MarkWidth, window.x), top = std::max(outline.y - MarkWidth, window.y);
    int right = std::min(outline.x + outline.w + MarkWidth, window.x + window.w);
    int bottom = std::min(outline.y + outline.h + MarkWidth, window.y + window.h);
    // Where a ring would leave the window's outline, that side comes in until the rings are whole.
    const double cx = outline.x + outline.w / 2.0, cy = outline.y + outline.h / 2.0;
    for (int tries = 0;; ++tries) {
        std::vector<Run> runs = RingsIn({left, top, right - left, bottom - top}, shape, layout);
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

namespace {

// Relative luminance, as the contrast ratio of the web's accessibility guidelines has it.
double Luminance(plat::Color c) {
    double sum = 0;
    const double weight[] = {0.2126, 0.7152, 0.0722};  // red, green, blue: the bytes from the lowest
    for (int i = 0; i < 3; ++i) {
        const double v = double((c >> (8 * i)) & 0xFF) / 255;
        sum += weight[i] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    return sum;
}

}  // namespace

double TKeyFocus::Weakest(const std::vector<Run>& runs, const plat::Rect& outline, const plat::Bitmap& picture) {
    const double lightL = Luminance(Light), darkL = Luminance(Dark);
    const double cx = outline.x + outline.w / 2.0, cy = outline.y + outline.h / 2.0;
    constexpr int Sectors = 72;
    std::vector<std::vector<double>> ratios(2 * Sectors);  // [sector * 2 + light]
    for (const Run& run : runs)
        for (int x = run.x; x < run.x + run.w; ++x) {
            if (x < 0 || run.y < 0 || x >= picture.width() || run.y >= picture.height()) continue;
            const double a = run.light ? lightL : darkL, b = Luminance(picture.pixel(x, run.y));
            const double angle = std::atan2(run.y + 0.5 - cy, x + 0.5 - cx) + M_PI;
            const int sector = std::min(Sectors - 1, int(angle * Sectors / (2 * M_PI)));
            ratios[std::size_t(sector * 2 + run.light)].push_back((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
        }
    double weakest = 21;
    for (int sector = 0; sector < Sectors; ++sector) {
        double best = 0;
        bool any = false;
        for (int tone = 0; tone < 2; ++tone) {
            std::vector<double>& r = ratios[std::size_t(sector * 2 + tone)];
            if (r.empty()) continue;
            std::nth_element(r.begin(), r.begin() + std::ptrdiff_t(r.size() / 2), r.end());
            best = std::max(best, r[r.size() / 2]);
            any = true;
        }
        if (any) weakest = std::min(weakest, best);
    }
    return weakest;
}

void TKeyFocus::Draw(plat::Window& w, const plat::Rect& outline, plat::DrawnControl::Shape shape,
                     const plat::Rect& window, const std::vector<plat::Rect>& outlineOfWindow,
                     const plat::Bitmap& picture) {
    if (runs_.empty() || runsFor_ != outline || shapeFor_ != shape || windowFor_ != window) {
        double best = -1;
        for (const Layout layout : {Edged, LightOutside, DarkOutside}) {
            std::vector<Run> runs = Runs(outline, shape, window, outlineOfWindow, layout);
            const double weakest = Weakest(runs, outline, picture);
            if (weakest > best) {
                best = weakest;
                runs_ = std::move(runs);
            }
        }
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
