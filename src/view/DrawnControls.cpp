#include "app/MainUnit.h"
#include "cards/Gallery.h"
#include "platform/formats/ShiftJis.h"
#include "support/MySysU.h"

// The drawn controls as a screen reader finds them, and its press on one of them.

namespace {

using plat::DrawnControl;

// Reading order: the top row, the wish's buttons, then the bottom row.
constexpr int ButtonOrder[] = {IndexPrevButton, IndexNextButton, MinimizeButton, CloseButton, FortuneButton,
                               RandomButton,    HiddenButton,    CreatorButton,  HomePageButton};
constexpr const char* MascotName = "マスコット";
constexpr const char* GaugeName = "ハートゲージ";
constexpr const char* StarName = "星";
constexpr const char* CoveredCell = "？？？";

std::string Sjis(const char* utf8) { return plat::utf8ToSjis(utf8); }

plat::Rect RowRect(const ButtonRecord& b) { return {b.X, b.Y, b.Width, b.Height}; }

}  // namespace

std::vector<DrawnControl> TQuorixFM::DescribeControls() const {
    const bool pressable = !Closing && AnimStep == StepIdle;
    const TButtonTable& t = ButtonTable;
    std::vector<DrawnControl> controls;
    for (const int index : ButtonOrder) {
        const int state = t[index].State;
        bool on = state == FaceEnabled;
        if (index == FortuneButton) on = on || IndexMode;  // a press there leaves the gallery
        if (index == HiddenButton) on = on || state == FaceOffered;
        controls.push_back({DrawnControl::Button, Sjis(ButtonName(index)), RowRect(t[index]), pressable && on});
    }
    if (IndexMode) {
        for (int cell = 0; cell < GalleryCells; ++cell) {
            const int card = GalleryCells * LoadedIndexPage + cell;
            if (card > CardCount) break;
            const bool uncovered = card < 1 || History.seen(card);
            const std::string title = uncovered ? CardLine(card, TitleLine) : Sjis(CoveredCell);
            controls.push_back({DrawnControl::Button, "CARD." + IntToZeroStr(card, 3) + " " + title,
                                {CellLeft(cell), CellTop(cell), CellW, CellH}, pressable});
        }
    }
    if (!NoMascot) {
        controls.push_back({DrawnControl::Graphic, Sjis(MascotName), {MascotHitX, MascotHitY, MascotHitW, MascotHitH},
                            pressable});
        if (!NoHartGauge) {
            int level = Heart.value();
            ClampInt(level, 0, HeartMax);
            controls.push_back({DrawnControl::Gauge, Sjis(GaugeName), {GaugeX, GaugeY, GaugeW, GaugeH}, true, level,
                                HeartMax});
        }
    }
    if (LightShow || CurrentCard == IntroCard)
        controls.push_back({DrawnControl::Button, Sjis(StarName),
                            Light.area(), pressable});
    for (plat::DrawnControl& c : controls) c.focused = KeyFocusShown && c.name == KeyFocusName;
    return controls;
}

void TQuorixFM::PressControl(std::size_t index) {
    const std::vector<DrawnControl> controls = DescribeControls();
    if (index >= controls.size()) return;
    const DrawnControl& c = controls[index];
    if (!c.available || c.role == DrawnControl::Gauge) return;
    const int x = c.rect.x + c.rect.w / 2, y = c.rect.y + c.rect.h / 2;
    FormMouseDown(nullptr, plat::MouseButton::Left, 0, x, y);
    // The illustrator's words show only while the button is held: a press says them instead.
    const bool creator = AnimStep == StepCreatorHeld;
    const std::string words = creator ? LabelCreator.caption() + "\n" + LabelKaisetu.caption() : std::string();
    FormMouseUp(nullptr, plat::MouseButton::Left, 0, x, y);
    if (creator) p_.window.announce(words);
}

void TQuorixFM::AnnounceCard() {
    p_.window.announce(LabelNo.caption() + "\n" + LabelTittle.caption() + "\n" + LabelKaisetu.caption());
}
