#pragma once
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Services.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Geometry.h"

// Where the keyboard is among the memo and the drawn controls, and its mark: a light and a dark
// ring, so that one of the two tones stands out on any picture (light rims on dark purple, pale
// card faces). Of three ways to lay them (light edged dark on both sides, light outside, dark
// outside) it takes the one that stands out best on what it covers; round the control, a place
// where that one does not stand out takes the way that does there, a single tone at worst, which
// one of the two always does. It follows the control's outline just outside it and stays inside
// the window's outline. It is drawn onto the window alone, from the first Tab to the next mouse
// press.
class TKeyFocus {
public:
    static constexpr int EdgeWidth = 2, RingWidth = 2;  // a dark edge, the light ring
    static constexpr int MarkWidth = 2 * EdgeWidth + RingWidth;
    // How the rings lie, from the outside in: dark 2, light 2, dark 2; light 3, dark 3; dark 3, light 3;
    // the last two, one tone only, just where no two tones stand out.
    enum Layout { Edged, LightOutside, DarkOutside, AllLight, AllDark };
    static constexpr plat::Color Dark = 0x000000, Light = 0xFFFFFF;
    // Round the control's centre, the mark is judged and laid in 5-degree sectors.
    static constexpr int Sectors = 72;
    using Layouts = std::array<Layout, Sectors>;
    static constexpr double Enough = 3.0;


    // A pixel of the mark: where, how deep in it, in which sector round the control, and its
    // contrast in either tone against the picture it covers (none outside the picture).
    struct Spot {
        int x, y;
        double depth;
        int sector;
        std::optional<std::array<double, 2>> ratio;  // [light]
    };

    // A run of the mark's pixels on one row, in one of its two colours.
    struct Run {
        int x, y, w;
        bool light;
        bool operator==(const Run&) const = default;
    };

    // The drawn control the keyboard is on, by what it is (plat::DrawnControl::id); none: the memo.
    std::optional<int> Control() const { return control_; }
    bool Shown() const { return shown_; }
    bool On(const plat::DrawnControl& c) const { return shown_ && control_ == c.id; }
    // A Tab moved the keyboard there.
    void MoveTo(std::optional<int> control) {
        control_ = control;
        shown_ = true;
        laid_ = false;
        action_ = false;  // a move is told as it is made
    }
    // An action from the keyboard began where the keyboard is; once it is over, or about to say
    // what it did, that place is told again.
    void ActionBegun() { action_ = true; }
    bool TakeActionOver() { return std::exchange(action_, false); }
    // The mouse took over; true when the keyboard was on a drawn control.
    bool End() {
        shown_ = false;
        laid_ = false;
        action_ = false;
        return std::exchange(control_, std::nullopt).has_value();
    }

    // Draws the mark around that outline onto the window, whose client area is window, whose own
    // outline is the union of outlineOfWindow (empty: the whole client area) and which shows
    // picture under the mark.
    void Draw(plat::Window& w, const plat::Rect& outline, plat::DrawnControl::Shape shape, const plat::Rect& window,
              const std::vector<plat::Rect>& outlineOfWindow, const plat::Bitmap& picture);
    // Where the mark was drawn, now forgotten: the window is to show its picture there again.
    std::vector<Run> TakeMarked() { return marked_ ? std::exchange(marked_, false), runs_ : std::vector<Run>(); }

    // The mark's pixels around the outline: where they would leave the window or its outline,
    // they come inside the control's outline instead, so that the mark is whole.
    static std::vector<Run> Runs(const plat::Rect& outline, plat::DrawnControl::Shape shape, const plat::Rect& window,
                                 const std::vector<plat::Rect>& outlineOfWindow = {}, Layout layout = Edged);
    // Laid sector by sector.
    static std::vector<Run> Runs(const plat::Rect& outline, plat::DrawnControl::Shape shape, const plat::Rect& window,
                                 const std::vector<plat::Rect>& outlineOfWindow, const Layouts& layouts);
    // The contrast of the mark in each sector round the outline against the picture it covers:
    // the better of its two tones (their pixels' median); negative where the mark has no pixel.
    static std::array<double, Sectors> Contrasts(const std::vector<Run>& runs, const plat::Rect& outline,
                                                 const plat::Bitmap& picture);
    // The weakest of them.
    static double Weakest(const std::vector<Run>& runs, const plat::Rect& outline, const plat::Bitmap& picture);

private:
    // The layout of each sector, and the mark's pixels, for the picture under it.
    void Choose(std::vector<Spot>& spots, const plat::Bitmap& picture);

    std::optional<int> control_;
    bool shown_ = false;
    bool marked_ = false;
    std::vector<Run> runs_;
    // How the mark round the control the keyboard is on was laid last, kept where it still stands
    // out, so that it does not flicker over the moving sparks.
    bool laid_ = false;
    bool action_ = false;
    // What the last choice was made from: the outline, the window's, and the picture under the mark.
    struct Judged {
        plat::Rect outline, window, box;
        plat::DrawnControl::Shape shape;
        std::vector<plat::Rect> outlineOfWindow;
        std::vector<plat::Color> under;
        std::vector<Spot> spots;
    };
    std::optional<Judged> judged_;
    Layouts layouts_{};
    plat::Bitmap dark_, light_;
};
