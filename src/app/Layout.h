#pragma once
#include <array>
#include <cstdint>

#include "platform/Resources.h"

// The program's fixed numbers: card count, timing, and the screen map in window pixels.

inline constexpr const char* IniFileName = "Quorix.ini";
inline constexpr const char* WallFileName = "Wall2006.bmp";
inline constexpr int CardCount = 9;
inline constexpr int CursorCount = 8;
inline constexpr std::uint16_t StepPeriod = 55;
inline constexpr int MemoMaxLength = 380;
inline constexpr int VoiceCount = 13;
inline constexpr int SoundCount = 39;
inline constexpr int MascotVoiceMax = 2;
inline constexpr std::array<int, 3> MascotVoiceSounds = {14, 12, 13};
inline constexpr int MascotSpeedMax = 9;
// The mascot's action period in steps for each speed.
inline constexpr std::array<int, MascotSpeedMax + 1> MascotDelays = {7, 8, 9, 10, 11, 12, 13, 18, 32, 64};

// The sound table's slot for each event that makes a sound.
inline constexpr int SoundOpening = 1, SoundFortune = 2, SoundRandom = 3, SoundUndo = 4;
inline constexpr int SoundCellPress = SoundUndo;  // a card picked in the gallery sounds as an undo
inline constexpr int SoundGalleryIn = 5, SoundGalleryOut = 6, SoundClear = 7, SoundPageTurn = 8;
inline constexpr int SoundDrag = 9, SoundClick = 10, SoundPopup = 11;
inline constexpr int CreatorVoiceSounds = VoiceCount + 1;  // the slot of voice 00 of a card's voice line

// Cursor slots; the black quill or hand is the slot after the white one.
inline constexpr int CursorStar = 1, CursorPen = 2, CursorPenDown = 4, CursorHand = 6, CursorBusy = 8;

// Card numbers, and the two slots a card change draws from.
inline constexpr int IntroCard = 0;
inline constexpr int BackCard = 999;
inline constexpr int BackSlot = 0, FaceSlot = 1;

// The pictures every start shows or needs soon, whatever the settings say, in the order it
// reads them: worth reading ahead, while the toolkit starts.
inline constexpr std::array<plat::ResourceName, 7> StartUpPictures = {{
    {"JPG", "Base"}, {"JPG", "Mascot"}, {"BMP", "BaseMsk"}, {"JPG", "Button"}, {"JPG", "Nami"},
    {"JPG", "Quest"}, {"JPG", "C999"}}};

// A card's record in the card text: line k of card n is line CardRecordLines * n + k.
inline constexpr int CardRecordLines = 7;
inline constexpr int HeaderLine = 0, TitleLine = 1, ReadingLine = 2, VoiceLine = 3;
inline constexpr int WebPageLine = 4, CommentLine = 5, HiddenCommentLine = 6;

// AnimStep: 0 at rest, the values that start an animation, and the steps that end one
// or change its course.
inline constexpr int StepIdle = 0, StepDrag = 1, StepStarDrag = 2, StepCreatorHeld = 3;
inline constexpr int StepGallery = 500, StepGalleryEnd = 507;
inline constexpr int StepWebPage = 550, StepWebPageEnd = 557;
inline constexpr int StepResume = 999, StepFlip = 1000;
inline constexpr int StepBackShown = 2005, StepBackHeld = 2006, StepBackClose = 3000, StepFaceShown = 4005;
inline constexpr int StepReleaseLimit = 100;  // the values below end at the mouse release

inline constexpr int WindowW = 737, WindowH = 584;
inline constexpr int CenteredRaise = 6;  // a centred window sits this much above the middle

struct RGBBytes { int R, G, B; };
inline constexpr RGBBytes LabelBackColor = {196, 107, 127};
inline constexpr RGBBytes TitleFontColor = {55, 30, 35};

inline constexpr int MascotX = 380, MascotY = 147;
inline constexpr int MascotW = 78, MascotH = 138;
inline constexpr int MascotHitX = 390, MascotHitY = 177;
inline constexpr int MascotHitW = 58, MascotHitH = 138;
inline constexpr int HeartMax = 32;
inline constexpr int GaugeX = 402, GaugeY = 128;
inline constexpr int GaugeW = 40, GaugeH = 19;
inline constexpr int GaugeSrcX = 786, GaugeSrcY = 144;
inline constexpr int GaugeEmptyFrame = 0;  // the gauge art frame without bar and heart
inline constexpr int GaugeBarX = 2, GaugeBarY = 1;
inline constexpr int GaugeBarW = 32, GaugeBarH = 5;
inline constexpr int GaugeHeartX = 17, GaugeHeartY = 4;
inline constexpr int GaugeHeartW = 23, GaugeHeartH = 15;
inline constexpr int WallPictureW = 412, WallPictureH = 572;
inline constexpr int WallMargin = 32;
inline constexpr int NamiX = 32, NamiY = 44;
inline constexpr int NamiW = 348, NamiH = 508;
inline constexpr int CardCenterX = 206;
inline constexpr int WakuYokoHalfX = 174;
inline constexpr int CardAreaX = 36, CardAreaY = 48;
inline constexpr int CardAreaW = 340, CardAreaH = 500;
inline constexpr int IndexX = 458, IndexY = 63;
inline constexpr int IndexW = 238, IndexH = 142;
inline constexpr int LightX = 161, LightY = 253;
inline constexpr int LightSize = 87;
inline constexpr int LightCenter = 44;
inline constexpr int StarHomeX = -1, StarHomeY = -1;
inline constexpr int StarRangeX = 170, StarRangeY = 250;
inline constexpr int SparkLife = 43;

inline constexpr std::array<std::uint8_t, 100> WishTable = {
    2, 3, 9, 1, 5, 8, 4, 7, 6, 1, 9, 7, 5, 3, 3, 6, 2, 8, 7, 4,
    3, 8, 1, 3, 5, 9, 6, 7, 1, 9, 2, 5, 8, 6, 7, 7, 1, 9, 3, 4,
    5, 3, 1, 2, 9, 1, 8, 2, 6, 7, 9, 1, 3, 2, 4, 5, 7, 6, 3, 6,
    8, 7, 1, 2, 4, 8, 1, 3, 9, 5, 6, 8, 3, 2, 1, 3, 9, 8, 5, 5,
    8, 9, 5, 3, 2, 2, 6, 4, 5, 7, 6, 8, 9, 3, 5, 7, 2, 4, 1, 5,
};
