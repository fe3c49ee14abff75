/*
 * Turns mouse and key events into the program's actions. FormMouseDown tests the regions in a
 * fixed order, and what it hits either acts at once or sets AnimStep; a new press is taken only in
 * StepIdle. FormMouseMove moves the window during the drag steps, and FormMouseUp ends the steps
 * below StepReleaseLimit, while later ones run on after the release. Return is played as a click
 * on the fortune button, so both ways in share one path.
 */
#include "app/MainUnit.h"
#include "cards/Gallery.h"
#include "support/MySysU.h"

namespace {

bool InRow(const ButtonRecord& b, int x, int y) { return PtInBox(b.X, b.Y, b.Width, b.Height, x, y); }

// Labels report in their own coordinates; the handlers work in the window's.
void ToWindow(const plat::Control* sender, int& x, int& y) {
    // No sender means the point is already in the window's coordinates.
    if (!sender) return;
    x += sender->left();
    y += sender->top();
}

bool AnyModifierDown(plat::ShiftState shift) { return (shift & (plat::ssShift | plat::ssCtrl | plat::ssAlt)) != 0; }

}  // namespace

void TQuorixFM::FormMouseDown(const plat::Control* sender, plat::MouseButton button, plat::ShiftState shift, int x,
                              int y) {
    ToWindow(sender, x, y);
    if (Closing || AnimStep != StepIdle) return;
    DragX = x;
    DragY = y;

    if (button == plat::MouseButton::Right) {
        if (IndexMode) {
            SwitchIndexMode(false);
            PlaySoundIndex(SoundGalleryOut);
        } else {
            // The menu is placed on the screen, so the window's own position is added.
            PopupMenu1.popup(Place.left() + x, Place.top() + y);
        }
        return;
    }
    // Any button besides left and right drags the window from wherever it is pressed, before any
    // region is tested.
    if (button != plat::MouseButton::Left) {
        SetPenPressedCursor();
        AnimStep = StepDrag;
        PlaySoundIndex(SoundDrag);
        return;
    }

    if (IndexMode && InGalleryArea(x, y)) {
        GalleryCellPress(shift, x, y);
        return;
    }
    const TButtonTable& t = ButtonTable;
    if (InRow(t[CloseButton], x, y)) {
        // Set before the close, so that events arriving from here on are turned away by the
        // handlers.
        Closing = true;
        p_.window.close();
        return;
    }
    if (InRow(t[MinimizeButton], x, y)) {
        p_.window.minimize();
        return;
    }
    for (const int arrow : {IndexPrevButton, IndexNextButton}) {
        if (!InRow(t[arrow], x, y)) continue;
        if (t[arrow].State == FaceEnabled) ArrowPress(arrow);
        // Returns for a disabled arrow too; otherwise the press would fall through to the window
        // drag at the end. The buttons below do the same.
        return;
    }
    if (InRow(t[FortuneButton], x, y)) {
        if (t[FortuneButton].State == FaceEnabled) {
            // With the gallery open, a fortune button that is not enabled serves as the way out of
            // it.
            FortuneOrRandomAction(true);
        } else if (IndexMode) {
            SwitchIndexMode(false);
            DrawButton(FortuneButton, FaceEnabled);
            PlaySoundIndex(SoundGalleryOut);
        }
        return;
    }
    if (InRow(t[RandomButton], x, y)) {
        if (t[RandomButton].State == FaceEnabled) FortuneOrRandomAction(false);
        return;
    }
    if (InRow(t[CreatorButton], x, y)) {
        if (t[CreatorButton].State != FaceEnabled) return;
        DrawButton(CreatorButton, FacePressed);
        ShowCreatorInfo(CurrentCard);
        AnimStep = StepCreatorHeld;
        return;
    }
    if (InRow(t[HomePageButton], x, y)) {
        if (t[HomePageButton].State != FaceEnabled) return;
        DrawButton(HomePageButton, FacePressed);
        PlaySoundIndex(SoundClick);
        DetectBrowser();
        AnimStep = StepWebPage;
        return;
    }
    if (PtInBox(MascotHitX, MascotHitY, MascotHitW, MascotHitH, x, y) && !NoMascot) {
        // AnimStep is not set here, which is why FormMouseUp clears MascotHeld before its test for
        // StepIdle.
        MascotHeld = true;
        PlaySoundIndex(MascotVoiceSounds.at(std::size_t(Mascot.voice())));
        PokeMascot();
        return;
    }
    const int hidden = t[HiddenButton].State;
    // The state is part of the test, so where the button is neither enabled nor offered, the press
    // goes on to the star or the drag.
    if (InRow(t[HiddenButton], x, y) && (hidden == FaceEnabled || hidden == FaceOffered)) {
        HiddenToggleAction();
        return;
    }
    // The box reaches StarRangeX and StarRangeY to each side of the light's centre, hence the
    // doubled sizes below.
    const int starLeft = LightX + LightCenter - StarRangeX, starTop = LightY + LightCenter - StarRangeY;
    if (PtInBox(starLeft, starTop, 2 * StarRangeX, 2 * StarRangeY, x, y) && (LightShow || CurrentCard == IntroCard)) {
        SetCursorShape(CursorStar);
        FlushLightArea();
        MoveStarTo(x, y);
        ResetAllSparks();
        PlaySoundIndex(SoundPopup);
        AnimStep = StepStarDrag;
        return;
    }
    SetPenPressedCursor();
    PlaySoundIndex(SoundDrag);
    AnimStep = StepDrag;
}

void TQuorixFM::FortuneOrRandomAction(bool fortune) {
    DrawButton(fortune ? FortuneButton : RandomButton, FacePressed);
    if (IndexMode) DrawIndexPage(-1, true);
    SetCurrentCard(fortune ? CardFromWish() : RandomCard());
    // Asked before MarkCardSeen, after which the card would no longer count as new.
    const bool isNew = CurrentCard >= 1 && !History.seen(CurrentCard);
    MarkCardSeen(CurrentCard, false);
    FortuneTold = true;
    AnimStep = StepFlip;
    // Memo1Change ignores a read-only memo, so the fortune button is not enabled again in
    // mid-flip.
    Memo1.setReadOnly(true);
    if (!NoMascot) AddHeart(HeartGain(fortune, isNew));
    PlaySoundIndex(fortune ? SoundFortune : SoundRandom);
}

// A card not met before, and every card already met, raise the heart more.
int TQuorixFM::HeartGain(bool fortune, bool newCard) const {
    // A card met before gains 5 at first, 5 + 6 = 11 with half the cards seen, and jumps to 32
    // once AllSeen is set.
    if (fortune) return newCard ? SeenScaled(15, 38, 38) : SeenScaled(5, 17, 32);
    return newCard ? SeenScaled(12, 36, 36) : SeenScaled(2, 7, 12);
}

void TQuorixFM::HiddenToggleAction() {
    DrawButton(HiddenButton, FacePressed);
    if (IndexMode) DrawIndexPage(1, true);
    // Switched before the flip, because CardPictureName chooses the "h" picture by it when the new
    // face is loaded.
    HiddenShown = !HiddenShown;
    HiddenToggling = true;
    AnimStep = StepFlip;
    Memo1.setReadOnly(true);
    PlaySoundIndex(SoundFortune);
}

void TQuorixFM::FormMouseMove(const plat::Control* sender, plat::ShiftState shift, int x, int y) {
    (void)shift;
    ToWindow(sender, x, y);
    if (Closing || (AnimStep != StepDrag && AnimStep != StepStarDrag)) return;
    // DragX and DragY stay as they are: the window follows the pointer, so one pressed at 50 and
    // now at 53 moves it by 3 and then reads 50 again.
    Place.moveBy(x - DragX, y - DragY);
}

void TQuorixFM::FormMouseUp(const plat::Control* sender, plat::MouseButton button, plat::ShiftState shift, int x,
                            int y) {
    (void)button;
    (void)shift;
    ToWindow(sender, x, y);
    MascotHeld = false;
    if (Closing || AnimStep == StepIdle) return;
    if (AnimStep == StepDrag || AnimStep == StepStarDrag) {
        PlaySoundIndex(SoundClick);
    } else if (AnimStep == StepCreatorHeld) {
        DrawButton(CreatorButton, FaceEnabled);
        HideCreatorInfo(CurrentCard);
    }
    // Steps from StepReleaseLimit on are not ended by the release.
    if (AnimStep < StepReleaseLimit) {
        SetPenCursor();
        AnimStep = StepIdle;
    }
    DragX = x;
    DragY = y;
}

void TQuorixFM::ClickButtonLeft(int x, int y, plat::ShiftState shift) {
    FormMouseDown(nullptr, plat::MouseButton::Left, shift, x, y);
    FormMouseUp(nullptr, plat::MouseButton::Left, shift, x, y);
}

void TQuorixFM::ClickButtonRight(int x, int y, plat::ShiftState shift) {
    FormMouseDown(nullptr, plat::MouseButton::Right, shift, x, y);
    FormMouseUp(nullptr, plat::MouseButton::Right, shift, x, y);
}

void TQuorixFM::FormKeyDown(int key, plat::ShiftState shift) {
    if (Closing || AnimStep != StepIdle) return;
    // A key that did something is an action from the keyboard, as Space on a control is.
    const std::string wish = Memo1.text();
    const int heart = Heart.value();
    const bool gallery = IndexMode;
    KeyAction(key, shift);
    // KeyAction reports nothing, so its effect is told by comparing step, wish, heart and gallery
    // mode with what they were; a key that changed none of them leaves the key focus alone.
    if (AnimStep == StepIdle && Memo1.text() == wish && Heart.value() == heart && IndexMode == gallery) return;
    KeyFocus.ActionBegun();
    KeyActionOver();
}

void TQuorixFM::KeyAction(int key, plat::ShiftState shift) {
    if (IndexMode) {
        GalleryKeyDown(key, shift);
        return;
    }
    if (key == plat::VK_RETURN) {
        // The row's top left corner counts as inside for PtInBox.
        ClickButtonLeft(ButtonTable[FortuneButton].X, ButtonTable[FortuneButton].Y, shift);
    } else if (key == plat::VK_ESCAPE) {
        Memo1.setText({});
        // Escape with Shift, Ctrl or Alt clears the wish but keeps the heart.
        if (!AnyModifierDown(shift) && !NoMascot) ResetHeart();
        PlaySoundIndex(SoundClear);
    }
}

void TQuorixFM::Memo1Change() {
    if (!Memo1.readOnly() && !Closing) EnableFortuneButton(true);
}

void TQuorixFM::Memo1MouseDown(plat::MouseButton button, plat::ShiftState shift, int x, int y) {
    (void)shift;
    (void)x;
    (void)y;
    if (button == plat::MouseButton::Right) PlaySoundIndex(SoundPopup);
}
