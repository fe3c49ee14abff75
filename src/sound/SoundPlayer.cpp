/*
 * Fills the sound slots from 1 up, the A resources first and then the B ones, numbered from 00;
 * playing one stops the current sound even when muted.
 */
#include "app/MainUnit.h"
#include "support/MySysU.h"

void TQuorixFM::LoadSounds() {
    for (int i = 1; i <= VoiceCount; ++i) LoadWaveResource(PrefixedZeroStr("A", i, 2), i);
    for (int i = VoiceCount + 1; i <= SoundCount; ++i) LoadWaveResource(PrefixedZeroStr("B", i - VoiceCount - 1, 2), i);
}

void TQuorixFM::PlaySoundIndex(int index) {
    p_.sound.stop();
    if (!MuteOn) p_.sound.play(Sounds.at(std::size_t(index)));
}

void TQuorixFM::SetMute(bool value) {
    MuteOn = value;
    MuteOnChange.setChecked(value);
}

void TQuorixFM::FreeSounds() { Sounds = {}; }
