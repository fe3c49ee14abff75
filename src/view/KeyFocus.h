#pragma once
#include <optional>
#include <utility>
#include <vector>

#include "platform/Services.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Geometry.h"

// Where the keyboard is among the memo and the drawn controls, and its mark: two rings, dark
// outside and light inside, that follow the control's outline just outside it and stay inside
// the window. The mark is drawn onto the window alone, from the first Tab to the next mouse press.
class TKeyFocus {
public:
    static constexpr int RingWidth = 2;  // each of the two rings
    static constexpr int MarkWidth = 2 * RingWidth;
    static constexpr plat::Color Dark = 0x000000, Light = 0xFFFFFF;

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
    }
    // The mouse took over; true when the keyboard was on a drawn control.
    bool End() {
        shown_ = false;
        return std::exchange(control_, std::nullopt).has_value();
    }

    // Draws the mark around that outline onto the window, whose client area is window.
    void Draw(plat::Window& w, const plat::Rect& outline, plat::DrawnControl::Shape shape, const plat::Rect& window);
    // Where the mark was drawn, now forgotten: the window is to show its picture there again.
    std::vector<Run> TakeMarked() { return marked_ ? std::exchange(marked_, false), runs_ : std::vector<Run>(); }

    // The mark's pixels around the outline, cut to the window: where it would leave the window,
    // it comes inside the outline instead, so that it is whole.
    static std::vector<Run> Runs(const plat::Rect& outline, plat::DrawnControl::Shape shape, const plat::Rect& window);

private:
    std::optional<int> control_;
    bool shown_ = false;
    bool marked_ = false;
    std::vector<Run> runs_;
    plat::Rect runsFor_{}, windowFor_{};
    plat::DrawnControl::Shape shapeFor_ = plat::DrawnControl::Box;
    plat::Bitmap dark_, light_;
};
