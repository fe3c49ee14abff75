/*
 * Holds the mascot's choices within their ranges: a clamped speed and voice, a cel drawn by
 * weighted chance, and the step count that times an action. start builds on choose, and poke
 * clears the count, so that the pressed face lasts a full action.
 */
#include "view/MascotState.h"

#include <cstddef>

#include "support/MySysU.h"

void TMascotState::setSpeed(int value) {
    MascotSpeed = ClampedInt(value, 0, MascotSpeedMax);
    MascotDelay = MascotDelays[std::size_t(MascotSpeed)];
}

void TMascotState::setVoice(int value) { MascotVoice = ClampedInt(value, 0, MascotVoiceMax); }

void TMascotState::nextVoice() {
    if (++MascotVoice > MascotVoiceMax) MascotVoice = 0;
}

void TMascotState::setBlank() {
    MascotPose = BackPose;
    MascotFace = BlankFace;
}

void TMascotState::choose(plat::Random& random, bool heartUp) {
    MascotPose = random.random(4);
    MascotFace = random.random(3);
    // Two draws in three of face 2 give way to face 0 or 1, which leaves it one chance in nine;
    // with the heart up, the last line overrides the draw.
    if (MascotFace == PokedFace && random.random(3) < 2) MascotFace = random.random(2);
    if (isBlank()) MascotPose = random.random(3);
    if (heartUp) MascotFace = PokedFace;
}

void TMascotState::start(plat::Random& random, bool heartUp) {
    choose(random, heartUp);
    if (MascotPose == BackPose) {
        MascotPose = random.random(3);
        if (MascotFace == 0) MascotFace = random.random(2);
    }
    MascotCounter = 2;
}

bool TMascotState::poke() {
    if (MascotFace == PokedFace) return false;
    MascotFace = PokedFace;
    MascotCounter = 0;
    return true;
}

bool THeartState::add(int delta) {
    const bool accepted = delta < 0 ? HeartValue > 0 : HeartValue < HeartMax;
    if (accepted) HeartValue += delta;
    return accepted;
}
