#include "app/MainUnit.h"

void TQuorixFM::Timer1Timer() {
    StepIfDue();
    if (!OpeningPlayed) {
        OpeningPlayed = true;
        PlayOpeningSound();
    }
}

void TQuorixFM::StepIfDue() {
    const std::uint32_t now = p_.clock.tickCount();
    if (std::uint32_t(now - LastStepTick) >= StepPeriod) {
        LastStepTick = now;
        AnimateStep();
    }
}

void TQuorixFM::PlayOpeningSound() { PlaySoundIndex(1); }

void TQuorixFM::AnimateStep() {
    constexpr int Face = 1, Back = 0;
    switch (AnimStep) {
    case 0: case 1: case 2: case 3:
    case 500: case 501: case 502: case 503: case 504: case 505: case 506:
    case 550: case 551: case 552: case 553: case 554: case 555: case 556:
        DrawLightFrame();
        if (AnimStep >= 500) ++AnimStep;
        break;
    case 507:
        DrawLightFrame();
        AnimStep = 0;
        ReleaseButtons();
        break;
    case 557: {
        if (StayOnTop) p_.window.minimize();
        DrawLightFrame();
        const std::string& page = CardLine(CurrentCard, 4);
        OpenCreatorPage(page.substr(0, 255));
        AnimStep = 0;
        ReleaseButtons();
        break;
    }
    case 999:
        HiddenShown = false;
        FlushLightArea();
        SetStarPos(SavedStarX, SavedStarY);
        DrawCardScaled(Face, 90, true);
        AnimStep = 1001;
        break;
    case 1000:
        if (!HiddenToggling) HiddenShown = false;
        FlushLightArea();
        DrawCardScaled(Face, 90, true);
        ++AnimStep;
        break;
    case 1001: DrawCardScaled(Face, 78, true); ++AnimStep; break;
    case 1002: DrawCardScaled(Face, 60, true); ++AnimStep; break;
    case 1003: DrawCardScaled(Face, 35, true); AnimStep = 2000; break;
    case 2000: DrawCardScaled(Back, 0, true); ++AnimStep; break;
    case 2001: DrawCardScaled(Back, 35, true); ++AnimStep; break;
    case 2002: DrawCardScaled(Back, 60, true); ++AnimStep; break;
    case 2003: DrawCardScaled(Back, 78, true); ++AnimStep; break;
    case 2004: DrawCardScaled(Back, 90, true); ++AnimStep; break;
    case 2005:
        DrawCardScaled(Back, 100, true);
        LoadShownCard(CurrentCard);
        if (!HiddenToggling) {
            ShowCardLabels(false);
            ShowCardInfo(CurrentCard);
        }
        CountSeenCards();
        ++AnimStep;
        break;
    case 2006: AnimStep = 3000; break;
    case 3000: DrawCardScaled(Back, 90, true); ++AnimStep; break;
    case 3001: DrawCardScaled(Back, 78, true); ++AnimStep; break;
    case 3002: DrawCardScaled(Back, 60, true); ++AnimStep; break;
    case 3003: DrawCardScaled(Back, 35, true); AnimStep = 4000; break;
    case 4000: DrawCardScaled(Face, 0, true); ++AnimStep; break;
    case 4001: DrawCardScaled(Face, 35, true); ++AnimStep; break;
    case 4002: DrawCardScaled(Face, 60, true); ++AnimStep; break;
    case 4003: DrawCardScaled(Face, 78, true); ++AnimStep; break;
    case 4004: DrawCardScaled(Face, 90, true); ++AnimStep; break;
    case 4005:
        DrawCardScaled(Face, 100, true);
        AnimStep = 0;
        ReleaseButtons();
        UpdateHiddenButton();
        HiddenToggling = false;
        ShowCardLabels(true);
        Memo1.setReadOnly(false);
        ResetAllSparks();
        break;
    default:
        break;
    }
}
