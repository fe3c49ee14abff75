#pragma once
#include "app/Layout.h"
#include "platform/Services.h"

// The mascot's bookkeeping: its pace, its click voice, the cel it shows and the steps since its
// action began. The form draws what it says.
class TMascotState {
public:
    static constexpr int BackPose = 3, BlankFace = 1, PokedFace = 2;

    int speed() const { return MascotSpeed; }
    int delay() const { return MascotDelay; }
    // Clamped to 0 .. MascotSpeedMax; the delay follows from the speed.
    void setSpeed(int value);
    int voice() const { return MascotVoice; }
    // Clamped to 0 .. MascotVoiceMax.
    void setVoice(int value);
    // The next click voice; after the last, the first.
    void nextVoice();

    int pose() const { return MascotPose; }
    int face() const { return MascotFace; }
    int counter() const { return MascotCounter; }
    bool isBlank() const { return MascotPose == BackPose && MascotFace == BlankFace; }
    void setBlank();
    // The cel of a new action: never the blank one, and face 2 while the heart is up.
    void choose(plat::Random& random, bool heartUp);
    // The first cel, in a front pose; its movement has been played.
    void start(plat::Random& random, bool heartUp);
    // A press turns it to face 2; false when it showed face 2 already, and the movement runs on.
    bool poke();

    void countStep() { ++MascotCounter; }
    bool actionOver() const { return MascotCounter > MascotDelay; }
    void beginAction() { MascotCounter = 0; }
    // The next tick begins a new action.
    void endAction() { MascotCounter = MascotDelay + 1; }

private:
    int MascotSpeed = 3;
    int MascotDelay = 10;  // steps an action lasts, less one, from MascotSpeed
    int MascotVoice = 0;
    int MascotPose = 0;
    int MascotFace = 0;
    int MascotCounter = 0;
};

// The heart value and the level of the heart icon now drawn in the frame picture.
class THeartState {
public:
    int value() const { return HeartValue; }
    void setValue(int value) { HeartValue = value; }
    // An increase is refused from HeartMax on, a decrease at 0; one increase may pass HeartMax.
    // True when it was taken.
    bool add(int delta);
    // 1 at 0, 2 up to 12, 3 above.
    int level() const { return HeartValue <= 0 ? 1 : HeartValue <= 12 ? 2 : 3; }
    int shownLevel() const { return ShownHeartLevel; }
    void shown(int level) { ShownHeartLevel = level; }
    void noneShown() { ShownHeartLevel = -1; }

private:
    int HeartValue = 0;
    int ShownHeartLevel = -1;  // -1: no gauge drawn
};
