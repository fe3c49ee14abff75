/*
 * Lists the window's drawn parts as controls for a screen reader and turns a press on one of them
 * back into a mouse press. DescribeControls reads the button table, gallery page, mascot, gauge
 * and star anew at each call, so no second copy of their state has to be kept in step.
 * PressControl builds that list again and sends the middle of the chosen entry through
 * FormMouseDown and FormMouseUp, so the press meets the same checks as one from the mouse. The
 * Announce methods pass the window words to speak.
 */
#include <map>

#include "app/MainUnit.h"
#include "cards/Gallery.h"
#include "platform/formats/ShiftJis.h"
#include "support/MySysU.h"

// The drawn controls as a screen reader finds them, its press on one of them, and what it is
// told of changes that show only on the window.

namespace {

using plat::DrawnControl;

// Reading order: the top row, the wish's buttons, then the bottom row.
constexpr int ButtonOrder[] = {IndexPrevButton, IndexNextButton, MinimizeButton, CloseButton, FortuneButton,
                               RandomButton,    HiddenButton,    CreatorButton,  HomePageButton};
constexpr const char* MascotName = "マスコット";
constexpr const char* GaugeName = "ハートゲージ";
constexpr const char* StarName = "星";

// What each control is, whatever its place in the list.
constexpr int ButtonId = 10;  // + the button's index
// Button ids run from 8 (CloseButton, 10 - 2) to 16 (HiddenButton, 10 + 6). A card number must
// stay under 200 to keep its cell clear of the mascot's 300.
constexpr int CellId = 100;   // + the card's number
constexpr int MascotId = 300, GaugeId = 301, StarId = 302;

// Each text converted once: the names are asked for again at every change.
const std::string& Sjis(const char* utf8) {
    // The key is the pointer, not the text, so callers must pass strings that live on unchanged.
    // Map nodes do not move, so a returned reference outlasts later insertions.
    static std::map<const char*, std::string> converted;
    auto it = converted.find(utf8);
    if (it == converted.end()) it = converted.emplace(utf8, plat::utf8ToSjis(utf8)).first;
    return it->second;
}

DrawnControl Made(DrawnControl::Role role, int id, const std::string& name, plat::Rect rect, bool available) {
    DrawnControl c;
    c.role = role;
    c.id = id;
    c.name = name;
    c.rect = rect;
    c.available = available;
    return c;
}

plat::Rect RowRect(const ButtonRecord& b) { return {b.X, b.Y, b.Width, b.Height}; }

DrawnControl::Shape ButtonShape(int index) {
    switch (index) {
    case FortuneButton: case RandomButton: case CreatorButton: case HomePageButton: return DrawnControl::Pill;
    case HiddenButton: return DrawnControl::Box;
    default: return DrawnControl::Round;
    }
}

// A caption as said: without its mnemonic "(&T)" and what follows a " + ".
std::string Spoken(const std::string& sjisCaption) {
    std::string said = sjisCaption;
    // "Sound(&S) + F5" becomes "Sound(&S)" here and "Sound" below. The bytes looked for lie under
    // 0x40, where no second byte of a Shift-JIS character falls, so the search cannot hit half a
    // character.
    if (const std::size_t plus = said.find(" + "); plus != std::string::npos) said.erase(plus);
    if (const std::size_t open = said.find("(&"); open != std::string::npos) {
        const std::size_t close = said.find(')', open);
        said.erase(open, close == std::string::npos ? std::string::npos : close - open + 1);
    }
    return said;
}

// As the card's face shows its number.
std::string CardNumberSaid(int card) { return "No." + std::to_string(card); }

}  // namespace

std::vector<DrawnControl> TQuorixFM::DescribeControls() const {
    // The same test by which FormMouseDown turns presses away: nothing is offered as pressable
    // during an animation or a drag.
    const bool pressable = !Closing && AnimStep == StepIdle;
    const TButtonTable& t = ButtonTable;
    std::vector<DrawnControl> controls;
    for (const int index : ButtonOrder) {
        const int state = t[index].State;
        bool on = state == FaceEnabled;
        if (index == FortuneButton) on = on || IndexMode;  // a press there leaves the gallery
        if (index == HiddenButton) on = on || state == FaceOffered;
        DrawnControl c = Made(DrawnControl::Button, ButtonId + index, Sjis(ButtonName(index)), RowRect(t[index]),
                              pressable && on);
        c.shape = ButtonShape(index);
        if (index == FortuneButton) c.keys = "Return";
        if (index == HiddenButton) {
            c.toggle = true;
            c.checked = HiddenShown;
        }
        controls.push_back(std::move(c));
    }
    if (IndexMode) {
        for (int cell = 0; cell < GalleryCells; ++cell) {
            const int card = GalleryCells * LoadedIndexPage + cell;
            // The last page can have more cells than there are cards left.
            if (card > CardCount) break;
            const bool uncovered = card < 1 || History.seen(card);
            const std::string& title = uncovered ? CardLine(card, TitleLine) : Sjis(UnmetCardName);
            const std::string name = title.empty() ? CardNumberSaid(card) : CardNumberSaid(card) + " " + title;
            controls.push_back(Made(DrawnControl::Button, CellId + card, name,
                                    {CellLeft(cell), CellTop(cell), CellW, CellH}, pressable));
        }
    }
    if (!NoMascot) {
        controls.push_back(Made(DrawnControl::Graphic, MascotId, Sjis(MascotName),
                                {MascotHitX, MascotHitY, MascotHitW, MascotHitH}, pressable));
        // Nested under the mascot, so hiding the mascot drops the gauge too. The gauge counts as
        // available even during an animation, as it is only read; PressControl refuses it by its
        // role.
        if (!NoHartGauge) {
            int level = Heart.value();
            ClampInt(level, 0, HeartMax);
            DrawnControl gauge = Made(DrawnControl::Gauge, GaugeId, Sjis(GaugeName), {GaugeX, GaugeY, GaugeW, GaugeH}, true);
            gauge.value = level;
            gauge.maximum = HeartMax;
            controls.push_back(std::move(gauge));
        }
    }
    // The condition under which FormMouseDown lets the star be grabbed; the two must change
    // together.
    if (LightShow || CurrentCard == IntroCard) {
        DrawnControl star = Made(DrawnControl::Button, StarId, Sjis(StarName),
                                 Light.area(), pressable);
        star.shape = DrawnControl::Round;
        controls.push_back(std::move(star));
    }
    for (DrawnControl& c : controls) c.focused = KeyFocus.On(c);
    return controls;
}

// The index counts in the list as it stands now: opening the gallery inserts its cells before the
// mascot and shifts the entries after them.
void TQuorixFM::PressControl(std::size_t index) {
    const std::vector<DrawnControl> controls = DescribeControls();
    if (index >= controls.size()) return;
    const DrawnControl& c = controls[index];
    if (!c.available || c.role == DrawnControl::Gauge) return;
    const int x = c.rect.x + c.rect.w / 2, y = c.rect.y + c.rect.h / 2;
    KeyFocus.ActionBegun();
    FormMouseDown(nullptr, plat::MouseButton::Left, 0, x, y);
    // The illustrator's words show only while the button is held: a press says them instead.
    const bool creator = AnimStep == StepCreatorHeld;
    // Read before FormMouseUp, which calls HideCreatorInfo and leaves StepCreatorHeld.
    const std::string words = creator ? LabelCreator.caption() + "\n" + LabelKaisetu.caption() : std::string();
    FormMouseUp(nullptr, plat::MouseButton::Left, 0, x, y);
    KeepKeyFocus();
    KeyActionOver();
    if (creator) p_.window.announce(words);
}

// Speaks what ShowCardInfo last put in the labels, so that must have run for the new card. An
// accessible name wins over the caption: card 3 is said as "No.3", not "CARD.003".
void TQuorixFM::AnnounceCard() {
    const auto said = [](const plat::Label& l) { return l.accessibleName().empty() ? l.caption() : l.accessibleName(); };
    TellKeyFocusAgain();
    p_.window.announce(said(LabelNo) + "\n" + said(LabelTittle) + "\n" + LabelKaisetu.caption());
}

void TQuorixFM::AnnounceChange(const char* utf8) {
    TellKeyFocusAgain();
    p_.window.announce(Sjis(utf8));
}

void TQuorixFM::AnnounceOption(const plat::MenuItem& item) {
    // A radio item is said by name alone; others add on or off as checked() stands now, so the
    // item must be switched before the call.
    p_.window.announce(Spoken(item.caption()) + (item.radioItem() ? "" : Sjis(item.checked() ? " オン" : " オフ")));
}
