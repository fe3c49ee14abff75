/*
 * Answers clicks in the popup menu. A toggle handler hands its setter the opposite of the current
 * flag, and the setter rather than the handler stores the new value. The sound comes after that
 * change, so it already follows the new mute state and the new mascot voice.
 */
#include "app/MainUnit.h"

void TQuorixFM::PopCenterClick() {
    CenterOnScreen();
    PlaySoundIndex(SoundClick);
}

void TQuorixFM::MStayOnTopClick() {
    // The caret is read before the switch and put back after it, so toggling does not move the
    // place where the user was typing.
    const int caret = Memo1.selStart();
    SetStayOnTop(!StayOnTop);
    Memo1.setSelStart(caret);
    PlaySoundIndex(SoundClick);
}

// Muted now, the player keeps the click to itself.
void TQuorixFM::MuteOnChangeClick() {
    SetMute(!MuteOn);
    PlaySoundIndex(SoundClick);
}

void TQuorixFM::FezPenBlackChangeClick() {
    SetFezPenBlack(!FezPenBlack);
    SetPenCursor();
    PlaySoundIndex(SoundClick);
}

void TQuorixFM::FezPenDownChangeClick() {
    SetFezPenDown(!FezPenDown);
    SetPenCursor();
    PlaySoundIndex(SoundClick);
}

void TQuorixFM::LightShowChangeClick() {
    SetLightShow(!LightShow);
    PlaySoundIndex(SoundClick);
}

void TQuorixFM::LightPointChangeClick() {
    HideKeyFocus();  // the star's mark goes with it
    FlushLightArea();
    SetStarPos(StarHomeX, StarHomeY);
    ResetAllSparks();
    PlaySoundIndex(SoundClick);
}

void TQuorixFM::MascotSpChg9Click(const plat::MenuItem& sender) {
    // All ten speed items share this handler; the tag, 0 to 9 as set in BuildPopupMenu, tells them
    // apart.
    SetMascotSpeed(sender.tag());
    PlaySoundIndex(SoundClick);
}

// Each time the mascot is allowed again it speaks with the next click voice.
void TQuorixFM::NoMascotChgClick() {
    SetNoMascot(!NoMascot);
    if (NoMascot) {
        PlaySoundIndex(SoundClick);
    } else {
        Mascot.nextVoice();
        PlaySoundIndex(MascotVoiceSounds.at(std::size_t(Mascot.voice())));
    }
    ApplyNoMascot();
}

void TQuorixFM::NoHartGaugeChgClick() {
    SetNoHartGauge(!NoHartGauge);
    PlaySoundIndex(SoundClick);
    ApplyNoHartGauge();
}

void TQuorixFM::NextResumeClick() {
    SetNextResume(!ResumeOk);
    PlaySoundIndex(SoundClick);
}
