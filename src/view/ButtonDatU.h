#pragma once
#include <array>

// The screen map: every caption and button drawn from the button picture, and the sparks.

struct ButtonRecord {
    int X, Y, Width, Height;
    int SrcX, SrcY;
    int State;
};

constexpr int ButtonMin = -4;
constexpr int ButtonMax = 6;

enum ButtonIndex : int {
    WishCaption = -4,
    ReadingCaption = -3,
    CloseButton = -2,
    MinimizeButton = -1,
    IndexPrevButton = 0,
    IndexNextButton = 1,
    FortuneButton = 2,
    RandomButton = 3,
    CreatorButton = 4,
    HomePageButton = 5,
    HiddenButton = 6,
};

// A row's State, the face it shows. A caption shows itself in state 0 and is blanked in 1.
inline constexpr int FaceDisabled = 0, FaceEnabled = 1, FacePressed = 2;
inline constexpr int FaceOffered = 3;  // HiddenButton: offered, the normal illustration shown
inline constexpr int CaptionShown = 0, CaptionBlanked = 1;

// Indexed from ButtonMin to ButtonMax.
class TButtonTable {
public:
    ButtonRecord& operator[](int index) { return rows_.at(std::size_t(index - ButtonMin)); }
    const ButtonRecord& operator[](int index) const { return rows_.at(std::size_t(index - ButtonMin)); }

private:
    std::array<ButtonRecord, ButtonMax - ButtonMin + 1> rows_{};
};

void InitButtonTable(TButtonTable& table);
// The name a screen reader gives a row, in UTF-8.
const char* ButtonName(int index);
// What a screen reader says for a card not met yet, whose title shows as "？？？", in UTF-8.
constexpr const char* UnmetCardName = "まだ出会っていないカード";

struct SparkRecord {
    double Angle;
    int Radius;
    int Age;
    int CrossAge;
    int Life;
};

constexpr int SparkMax = 15;
using TSparks = std::array<SparkRecord, SparkMax + 1>;
