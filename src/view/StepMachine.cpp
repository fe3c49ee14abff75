#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>

#include "app/MainUnit.h"
#include "platform/ui/Guard.h"

namespace {

struct FlipFrame {
    int step, slot, percent, next;
};

// The steps of a card change that only draw the card; the others are in AnimateStep.
constexpr FlipFrame FlipFrames[] = {
    {1001, FaceSlot, 78, 1002}, {1002, FaceSlot, 60, 1003}, {1003, FaceSlot, 35, 2000},
    {2000, BackSlot, 0, 2001},  {2001, BackSlot, 35, 2002}, {2002, BackSlot, 60, 2003},
    {2003, BackSlot, 78, 2004}, {2004, BackSlot, 90, 2005},
    {3000, BackSlot, 90, 3001}, {3001, BackSlot, 78, 3002}, {3002, BackSlot, 60, 3003},
    {3003, BackSlot, 35, 4000},
    {4000, FaceSlot, 0, 4001},  {4001, FaceSlot, 35, 4002}, {4002, FaceSlot, 60, 4003},
    {4003, FaceSlot, 78, 4004}, {4004, FaceSlot, 90, 4005},
};

const FlipFrame* FindFlipFrame(int step) {
    const auto it = std::ranges::find(FlipFrames, step, &FlipFrame::step);
    return it == std::end(FlipFrames) ? nullptr : it;
}

// The gallery and web page buttons stay pressed for a few steps.
bool HoldsPressedButton(int step) {
    return (step >= StepGallery && step < StepGalleryEnd) || (step >= StepWebPage && step < StepWebPageEnd);
}

}  // namespace

void TQuorixFM::Timer1Timer() {
    StepIfDue();
    if (!OpeningPlayed) {
        OpeningPlayed = true;
        PlayOpeningSound();
        ShowStartMessage();
    }
    // Ticks before the next step can be due do nothing: the timer may sleep through them.
    Timer1.sleepUntil(Steps.nextDue(p_.clock.tickCount()));
}

void TQuorixFM::StepIfDue() {
    if (Steps.take(p_.clock.tickCount())) AnimateStep();
}

// A picture missing in the middle of a card change is told once; the change still ends.
void TQuorixFM::LoadShownCardOrReport(int number) {
    try {
        LoadShownCard(number);
    } catch (const std::exception& e) {
        p_.messages.show(plat::messageOf(e));
    }
}

// Once the window is up, so that an end of the session is not held up behind it.
void TQuorixFM::ShowStartMessage() {
    if (const std::string message = Notice.take(); !message.empty()) p_.messages.show(message);
}

void TQuorixFM::PlayOpeningSound() { PlaySoundIndex(SoundOpening); }

void TQuorixFM::AnimateStep() {
    MascotStep();
    switch (AnimStep) {
    case StepIdle: case StepDrag: case StepStarDrag: case StepCreatorHeld:
        DrawLightFrame();
        break;
    case StepGalleryEnd:
        DrawLightFrame();
        DrawIndexPage(0, true);
        AnimStep = StepIdle;
        ReleaseButtons();
        break;
    case StepWebPageEnd: {
        if (StayOnTop) {
            AnnounceChange("ホームページを開くため最小化しました");
            p_.window.minimize();
        }
        DrawLightFrame();
        const std::string& page = CardLine(CurrentCard, WebPageLine);
        OpenCreatorPage(page.substr(0, 255));
        AnimStep = StepIdle;
        ReleaseButtons();
        break;
    }
    // The new face is read ahead once the step has drawn: the decoding would slow the drawing.
    case StepResume:
        HiddenShown = false;
        FlushLightArea();
        SetStarPos(History.savedStarX(), History.savedStarY());
        DrawCardScaled(FaceSlot, 90, true);
        ReadShownCardAhead();
        AnimStep = StepFlip + 1;
        break;
    case StepFlip:
        if (!HiddenToggling) HiddenShown = false;
        FlushLightArea();
        DrawCardScaled(FaceSlot, 90, true);
        ReadShownCardAhead();
        ++AnimStep;
        break;
    case StepBackShown:
        DrawCardScaled(BackSlot, 100, true);
        LoadShownCardOrReport(CurrentCard);
        if (!HiddenToggling) {
            ShowCardLabels(false);
            ShowCardInfo(CurrentCard);
        }
        if (IndexMode) DrawIndexPage(1, true);
        CountSeenCards();
        ++AnimStep;
        break;
    case StepBackHeld:
        AnimStep = StepBackClose;
        break;
    case StepFaceShown:
        DrawCardScaled(FaceSlot, 100, true);
        AnimStep = StepIdle;
        if (IndexMode) DrawIndexPage(0, true);
        ReleaseButtons();
        UpdateHiddenButton();
        if (!HiddenToggling) AnnounceCard();
        else AnnounceChange(HiddenShown ? "隠し絵を表示しました" : "隠し絵を戻しました");
        HiddenToggling = false;
        ShowCardLabels(true);
        Memo1.setReadOnly(false);
        ResetAllSparks();
        break;
    default:
        if (const FlipFrame* frame = FindFlipFrame(AnimStep)) {
            DrawCardScaled(frame->slot, frame->percent, true);
            AnimStep = frame->next;
        } else if (HoldsPressedButton(AnimStep)) {
            DrawLightFrame();
            ++AnimStep;
        }
        break;
    }
    KeyActionOver();
    // A drawing beside the control may have covered its mark.
    DrawKeyFocus();
}
