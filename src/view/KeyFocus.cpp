/*
 * Turns a control's outline into rows of light and dark pixels and draws them on a window. In
 * Draw, MarkBox fits a rounded box into the window, SpotsIn lists the pixels of its rim, Choose
 * judges them against the picture and rebuilds runs_, and those runs are then painted. judged_
 * keeps the inputs of the last choice so that an unchanged picture skips Choose, while laid_ and
 * layouts_ carry the sector choices between calls. The static Runs, Contrasts and Weakest use the
 * same geometry and contrast without touching that state.
 */
#include "view/KeyFocus.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int MarkSpan = 768;  // longer than any row of the mark

// How far inside the rounded box (x, y, w, h) with corner radius r the point lies; negative outside.
double Depth(double px, double py, const plat::Rect& box, double r) {
    const double hw = box.w / 2.0, hh = box.h / 2.0;
    // Distances are taken from the inner box whose corners are the centres of the corner arcs. In
    // a 100 by 40 box at (0, 0) with r = 3, the point (50.5, 0.5) gives qx = -46.5 and qy = 2.5,
    // so outside is 2.5 and the depth 0.5.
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
    case TKeyFocus::AllLight: return true;
    case TKeyFocus::AllDark: return false;
    case TKeyFocus::Edged: break;
    }
    return depth >= TKeyFocus::EdgeWidth && depth < TKeyFocus::EdgeWidth + TKeyFocus::RingWidth;
}

// The sector round (cx, cy) the pixel (x, y) is in.
int SectorOf(int x, int y, double cx, double cy) {
    // Adding pi makes the count start at the left and run over the top, so straight above the
    // centre is pi / 2, where sector 18 begins. Exactly 2 pi would give 72, hence the clamp.
    const double angle = std::atan2(y + 0.5 - cy, x + 0.5 - cx) + M_PI;
    return std::clamp(int(angle * TKeyFocus::Sectors / (2 * M_PI)), 0, TKeyFocus::Sectors - 1);
}

// The rings just inside the rounded box, each sector round (cx, cy) laid its own way.
std::vector<TKeyFocus::Run> RingsIn(const plat::Rect& box, plat::DrawnControl::Shape shape,
                                    const TKeyFocus::Layouts& layouts, double cx, double cy) {
    std::vector<TKeyFocus::Run> runs;
    if (box.w <= 0 || box.h <= 0) return runs;
    // SpotsIn has to use these same radii, or the mark Draw lays would cover other pixels than the
    // ones Runs returns and MarkBox tested.
    const double r = shape == plat::DrawnControl::Pill    ? box.h / 2.0
                     : shape == plat::DrawnControl::Round ? std::min(box.w, box.h) / 2.0
                                                          : 3.0;
    const auto ring = [&](int x, int y) {  // 0 none, 1 dark, 2 light
        const double d = Depth(x + 0.5, y + 0.5, box, r);
        if (d < 0 || d >= TKeyFocus::MarkWidth) return 0;
        return LightAt(d, layouts[std::size_t(SectorOf(x, y, cx, cy))]) ? 2 : 1;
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
    Layouts layouts;
    layouts.fill(layout);
    return Runs(outline, shape, window, outlineOfWindow, layouts);
}

namespace {

// The box the rings lie just inside: where a ring would leave the window's outline, that side
// comes in until the rings are whole.
plat::Rect MarkBox(const plat::Rect& outline, plat::DrawnControl::Shape shape, const plat::Rect& window,
                   const std::vector<plat::Rect>& outlineOfWindow) {
    constexpr int MarkWidth = TKeyFocus::MarkWidth;
    // The outline grows by the mark's width and is cut at the window's edges: an outline starting
    // at x = 2 in a window starting at 0 gives max(-4, 0) = 0, so the rings there cover part of
    // the control.
    int left = std::max(outline.x - MarkWidth, window.x), top = std::max(outline.y - MarkWidth, window.y);
    int right = std::min(outline.x + outline.w + MarkWidth, window.x + window.w);
    int bottom = std::min(outline.y + outline.h + MarkWidth, window.y + window.h);
    const double cx = outline.x + outline.w / 2.0, cy = outline.y + outline.h / 2.0;
    TKeyFocus::Layouts any;
    any.fill(TKeyFocus::Edged);
    for (int tries = 0;; ++tries) {
        const plat::Rect box{left, top, right - left, bottom - top};
        // An empty list sets no limit beyond the window. The count of tries ends the loop when no
        // box fits, and the last box is then returned as it is.
        if (outlineOfWindow.empty() || tries > 2 * MarkWidth) return box;
        bool in[4] = {};  // left, top, right, bottom
        bool whole = true;
        for (const TKeyFocus::Run& run : RingsIn(box, shape, any, cx, cy))
            for (int x = run.x; x < run.x + run.w; ++x) {
                if (Inside(outlineOfWindow, x, run.y)) continue;
                whole = false;
                // Dividing by the outline's size makes the sides meet on its diagonals. With w =
                // 200 and h = 20, a pixel 40 right of and 13 above the centre gives 0.2 against
                // -0.65, so it counts for the top.
                const double dx = (x + 0.5 - cx) / outline.w, dy = (run.y + 0.5 - cy) / outline.h;
                if (std::abs(dx) >= std::abs(dy)) in[dx < 0 ? 0 : 2] = true;
                else in[dy < 0 ? 1 : 3] = true;
            }
        if (whole) return box;
        // A side moves in by one pixel per try, however many of its pixels lay outside; the rings
        // are then laid afresh, since their corners move too.
        left += in[0];
        top += in[1];
        right -= in[2];
        bottom -= in[3];
    }
}

}  // namespace

std::vector<TKeyFocus::Run> TKeyFocus::Runs(const plat::Rect& outline, plat::DrawnControl::Shape shape,
                                            const plat::Rect& window, const std::vector<plat::Rect>& outlineOfWindow,
                                            const Layouts& layouts) {
    return RingsIn(MarkBox(outline, shape, window, outlineOfWindow), shape, layouts, outline.x + outline.w / 2.0,
                   outline.y + outline.h / 2.0);
}

namespace {

// Relative luminance, as the contrast ratio of the web's accessibility guidelines has it.
double Luminance(plat::Color c) {
    // Built once, on the first call, so that judging a pixel costs three lookups and no pow.
    static const std::array<double, 256> linear = [] {
        std::array<double, 256> t{};
        for (std::size_t i = 0; i < t.size(); ++i) {
            const double v = double(i) / 255;
            t[i] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    const double weight[] = {0.2126, 0.7152, 0.0722};  // red, green, blue: the bytes from the lowest
    double sum = 0;
    for (int i = 0; i < 3; ++i) sum += weight[i] * linear[(c >> (8 * i)) & 0xFF];
    return sum;
}

double Ratio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

using Spot = TKeyFocus::Spot;

// Takes in the same pixels as RingsIn but keeps each one's depth instead of a tone, so that Choose
// can try every layout without measuring again. The order, row by row and left to right, is what
// lets Choose join neighbours into runs.
std::vector<Spot> SpotsIn(const plat::Rect& box, plat::DrawnControl::Shape shape, double cx, double cy) {
    std::vector<Spot> spots;
    const double r = shape == plat::DrawnControl::Pill    ? box.h / 2.0
                     : shape == plat::DrawnControl::Round ? std::min(box.w, box.h) / 2.0
                                                          : 3.0;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) {
            const double d = Depth(x + 0.5, y + 0.5, box, r);
            if (d >= 0 && d < TKeyFocus::MarkWidth) spots.push_back({x, y, d, SectorOf(x, y, cx, cy), std::nullopt});
        }
    return spots;
}

// Each spot's contrast in either tone against the picture it covers.
void Judge(std::vector<Spot>& spots, const plat::Bitmap& picture) {
    const double lightL = Luminance(TKeyFocus::Light), darkL = Luminance(TKeyFocus::Dark);
    for (Spot& s : spots) {
        s.ratio.reset();
        if (s.x < 0 || s.y < 0 || s.x >= picture.width() || s.y >= picture.height()) continue;
        const double l = Luminance(picture.pixel(s.x, s.y));
        // Index 0 is dark and 1 is light, to match the bool that later picks one: a white pixel
        // stores {21, 1}.
        s.ratio = std::array<double, 2>{Ratio(darkL, l), Ratio(lightL, l)};
    }
}

// The better tone's median contrast in each sector, each spot in the tone lightAt gives it;
// negative where the mark has no pixel.
template <class LightAtSpot>
std::array<double, TKeyFocus::Sectors> SectorContrasts(const std::vector<Spot>& spots, LightAtSpot lightAt) {
    std::vector<std::vector<double>> ratios(2 * TKeyFocus::Sectors);  // [sector * 2 + light]
    for (const Spot& s : spots) {
        if (!s.ratio) continue;
        const bool light = lightAt(s);
        ratios[std::size_t(s.sector * 2 + light)].push_back((*s.ratio)[light]);
    }
    std::array<double, TKeyFocus::Sectors> contrasts;
    for (int sector = 0; sector < TKeyFocus::Sectors; ++sector) {
        double best = -1;
        for (int tone = 0; tone < 2; ++tone) {
            std::vector<double>& r = ratios[std::size_t(sector * 2 + tone)];
            if (r.empty()) continue;
            // Only the middle element needs its sorted place. For an even count it is the upper of
            // the two: 2, 5, 9, 12 gives 9.
            std::nth_element(r.begin(), r.begin() + std::ptrdiff_t(r.size() / 2), r.end());
            best = std::max(best, r[r.size() / 2]);
        }
        contrasts[std::size_t(sector)] = best;
    }
    return contrasts;
}

}  // namespace

std::array<double, TKeyFocus::Sectors> TKeyFocus::Contrasts(const std::vector<Run>& runs, const plat::Rect& outline,
                                                            const plat::Bitmap& picture) {
    const double cx = outline.x + outline.w / 2.0, cy = outline.y + outline.h / 2.0;
    std::vector<Spot> spots;
    for (const Run& run : runs)
        for (int x = run.x; x < run.x + run.w; ++x)
            spots.push_back({x, run.y, run.light ? 1.0 : 0.0, SectorOf(x, run.y, cx, cy), std::nullopt});
    Judge(spots, picture);
    // Each in its run's tone, kept where the depth would be.
    return SectorContrasts(spots, [](const Spot& s) { return s.depth > 0; });
}

double TKeyFocus::Weakest(const std::vector<Run>& runs, const plat::Rect& outline, const plat::Bitmap& picture) {
    // The highest ratio there is, black on white: 1.05 / 0.05. It is also the result when no
    // sector has a judged pixel.
    double weakest = 21;
    for (const double c : Contrasts(runs, outline, picture))
        if (c >= 0) weakest = std::min(weakest, c);
    return weakest;
}

void TKeyFocus::Choose(std::vector<Spot>& spots, const plat::Bitmap& picture) {
    // The order must match the Layout enum, because values of layouts_ serve as indexes here, and
    // the two-tone ways must come first, because TwoTones splits the list by position.
    constexpr Layout Ways[] = {Edged, LightOutside, DarkOutside, AllLight, AllDark};
    constexpr int TwoTones = 3;
    std::array<std::array<double, Sectors>, std::size(Ways)> contrasts;
    int whole = 0;  // the two-tone way whose weakest sector is strongest
    double best = -1;
    Judge(spots, picture);
    for (std::size_t i = 0; i < std::size(Ways); ++i) {
        const Layout way = Ways[i];
        contrasts[i] = SectorContrasts(spots, [way](const Spot& s) { return LightAt(s.depth, way); });
        if (int(i) >= TwoTones) continue;
        double weakest = 21;
        for (const double c : contrasts[i])
            if (c >= 0) weakest = std::min(weakest, c);
        if (weakest > best) {
            best = weakest;
            whole = int(i);
        }
    }
    // A sector keeps its two tones while they stand out there, else takes the two that stand out
    // best, or failing those the better single tone.
    for (std::size_t s = 0; s < std::size_t(Sectors); ++s) {
        const auto at = [&contrasts, s](int way) { return contrasts[std::size_t(way)][s]; };
        // Once laid, a sector starts from its own last choice, not from the best way overall.
        // MoveTo and End clear laid_, so the next control starts anew.
        int way = laid_ ? int(layouts_[s]) : whole;
        // A sector without pixels keeps its way. One on a single tone is always looked at again,
        // so that it can return to two tones.
        if (at(way) >= 0 && (way >= TwoTones || at(way) < Enough)) {
            int two = 0;
            for (int i = 1; i < TwoTones; ++i)
                if (at(i) > at(two)) two = i;
            if (way < TwoTones && at(two) <= at(way)) two = way;
            // Two tones that reach Enough win over a stronger single one: with Edged at 2.4,
            // LightOutside at 3.5 and AllDark at 9, the sector takes LightOutside.
            if (at(two) >= Enough) {
                way = two;
            } else {
                // Black's and white's ratios against one luminance multiply to 21, so the better
                // of them is at least about 4.58, which is above Enough.
                for (int i = 0; i < int(std::size(Ways)); ++i)
                    if (at(i) > at(way)) way = i;
            }
        }
        layouts_[s] = Ways[way];
    }
    laid_ = true;
    runs_.clear();
    for (const Spot& s : spots) {
        const bool light = LightAt(s.depth, layouts_[std::size_t(s.sector)]);
        Run* last = runs_.empty() ? nullptr : &runs_.back();
        // Relies on the order of the spots: a new row, a gap or a change of tone starts another
        // run.
        if (last && last->y == s.y && last->x + last->w == s.x && last->light == light) ++last->w;
        else runs_.push_back({s.x, s.y, 1, light});
    }
}

void TKeyFocus::Draw(plat::Window& w, const plat::Rect& outline, plat::DrawnControl::Shape shape,
                     const plat::Rect& window, const std::vector<plat::Rect>& outlineOfWindow,
                     const plat::Bitmap& picture) {
    // Chosen again whenever the picture under the mark changed (a card, a gallery page, the
    // sparks round the star, the mascot's movement); the same picture keeps the same mark.
    const bool same = judged_ && judged_->outline == outline && judged_->shape == shape && judged_->window == window &&
                      judged_->outlineOfWindow == outlineOfWindow;
    const plat::Rect box = same ? judged_->box : MarkBox(outline, shape, window, outlineOfWindow);
    // The spots are moved out to save measuring them again and go back when judged_ is rebuilt
    // below; until then judged_ no longer holds them.
    std::vector<Spot> spots = same ? std::move(judged_->spots)
                                   : SpotsIn(box, shape, outline.x + outline.w / 2.0, outline.y + outline.h / 2.0);
    std::vector<plat::Color> under;
    under.reserve(std::size_t(std::max(0, box.w * box.h)));
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) under.push_back(picture.pixel(x, y));
    // Has to come before judged_ is replaced, as it compares with the old pixels. After a move,
    // laid_ is false and forces a choice even over the same picture.
    if (!laid_ || !same || judged_->under != under) Choose(spots, picture);
    judged_ = Judged{outline, window, box, shape, outlineOfWindow, std::move(under), std::move(spots)};
    if (dark_.width() == 0) {
        dark_ = plat::Bitmap(MarkSpan, 1);
        dark_.fill(Dark);
        light_ = plat::Bitmap(MarkSpan, 1);
        light_.fill(Light);
    }
    // Each run shows the first run.w pixels of a one-row strip, so no run may be longer than
    // MarkSpan.
    for (const Run& run : runs_) w.draw(run.x, run.y, run.light ? light_ : dark_, {0, 0, run.w, 1});
    marked_ = true;
}
