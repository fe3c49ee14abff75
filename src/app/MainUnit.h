#pragma once
#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/Layout.h"
#include "app/RegionU.h"
#include "app/StartNotice.h"
#include "app/WindowPlace.h"
#include "cards/CardHistory.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Components.h"
#include "platform/desktop/FileLocations.h"
#include "platform/Platform.h"
#include "platform/formats/StringList.h"
#include "view/ButtonDatU.h"
#include "view/LightState.h"
#include "view/MascotState.h"
#include "view/StepClock.h"
#include "view/KeyFocus.h"

struct CardGeometryRecord {
    int CardW = 0, CardH = 0, CardHalfW = 0, CardX = 0, CardY = 0;
};

// The main window: all of the program's state and behaviour. Its methods live in the
// folder of their concern (cards/, view/, sound/ ...).
class TQuorixFM {
public:
    explicit TQuorixFM(plat::Platform& platform);
    ~TQuorixFM();
    TQuorixFM(const TQuorixFM&) = delete;
    TQuorixFM& operator=(const TQuorixFM&) = delete;

    // Components, in declaration order.
    plat::Timer Timer1;
    plat::Label LabelTittle;
    plat::Label LabelNo;
    plat::Label LabelKaisetu;
    plat::Memo Memo1;
    plat::PopupMenu PopupMenu1;
    plat::MenuItem PopCenter{"PopCenter"};
    plat::MenuItem MStayOnTop{"MStayOnTop"};
    plat::MenuItem MuteOnChange{"MuteOnChange"};
    plat::MenuItem N3{"N3"};
    plat::MenuItem FezPenBlackChange{"FezPenBlackChange"};
    plat::MenuItem FezPenDownChange{"FezPenDownChange"};
    plat::MenuItem LightShowChange{"LightShowChange"};
    plat::MenuItem LightPointChange{"LightPointChange"};
    plat::MenuItem N4{"N4"};
    plat::MenuItem MascotSokudoD{"MascotSokudoD"};
    plat::MenuItem MascotSpChg0{"MascotSpChg0"}, MascotSpChg1{"MascotSpChg1"}, MascotSpChg2{"MascotSpChg2"};
    plat::MenuItem MascotSpChg3{"MascotSpChg3"}, MascotSpChg4{"MascotSpChg4"}, MascotSpChg5{"MascotSpChg5"};
    plat::MenuItem MascotSpChg6{"MascotSpChg6"}, MascotSpChg7{"MascotSpChg7"}, MascotSpChg8{"MascotSpChg8"};
    plat::MenuItem MascotSpChg9{"MascotSpChg9"};
    plat::MenuItem NoMascotChg{"NoMascotChg"};
    plat::MenuItem NoHartGaugeChg{"NoHartGaugeChg"};
    plat::MenuItem N1{"N1"};
    plat::MenuItem CardUndo{"CardUndo"};
    plat::MenuItem PopSaigen{"PopSaigen"};
    plat::MenuItem NextResume{"NextResume"};
    plat::MenuItem N2{"N2"};
    plat::MenuItem WallMakeClick{"WallMakeClick"};
    plat::Label LabelCreator;

    // Lifecycle (app/MainUnit.cpp).
    void FormCreate();
    void FormDestroy();
    void FormPaint();

    // Input (view/InputDispatch.cpp). Sender is the label the event came from, or null for the window.
    void FormMouseDown(const plat::Control* sender, plat::MouseButton button, plat::ShiftState shift, int x, int y);
    void FormMouseMove(const plat::Control* sender, plat::ShiftState shift, int x, int y);
    void FormMouseUp(const plat::Control* sender, plat::MouseButton button, plat::ShiftState shift, int x, int y);
    void FormKeyDown(int key, plat::ShiftState shift);
    void Memo1Change();
    void Memo1MouseDown(plat::MouseButton button, plat::ShiftState shift, int x, int y);

    // Timer (view/StepMachine.cpp).
    void Timer1Timer();

    // Popup menu (app/PopupMenu.cpp, app/MenuCommands.cpp).
    void PopupMenu1Popup();
    void PopCenterClick();
    void MStayOnTopClick();
    void MuteOnChangeClick();
    void FezPenBlackChangeClick();
    void FezPenDownChangeClick();
    void LightShowChangeClick();
    void LightPointChangeClick();
    void MascotSpChg9Click(const plat::MenuItem& sender);
    void NoMascotChgClick();
    void NoHartGaugeChgClick();
    void NextResumeClick();

    // Card history commands (cards/History.cpp).
    void CardUndoClick();
    void PopSaigenClick();

    // Wallpaper maker (wallpaper/WallMaker.cpp).
    void WallMakeClickClick();

    bool closing() const { return Closing; }

    // ---- state; public so that tests can look at what a user would see and keep ----

    // Fields.
    std::string ProgramDir;
    plat::FileLocations Locations;  // the program's folder, or the user's folders once installed
    bool NoMascot = false;
    bool NoHartGauge = false;
    bool MascotHeld = false;
    bool OpeningPlayed = false;
    bool FortuneTold = false;
    bool ResumeOk = false;
    bool AllSeen = false;
    bool HiddenShown = false;
    bool HiddenToggling = false;
    bool StayOnTop = false;
    bool FezPenBlack = false;
    bool FezPenDown = false;
    bool LightShow = true;
    TRegion WindowRegion;
    plat::Bitmap BackBuffer;
    plat::Bitmap ButtonImage;
    plat::Bitmap WakuTateImage;
    plat::Bitmap WakuYokoImage;
    plat::Bitmap NamiImage;
    plat::Bitmap IndexPageImage;
    plat::Bitmap QuestImage;
    plat::Bitmap StarImage;
    plat::Bitmap LightBuffer;
    plat::Bitmap Shown;  // what the window shows but the keyboard's mark: the sparks and the mascot's cels are on it alone
    plat::Bitmap MascotImage;
    std::array<plat::Bitmap, 2> CardImages;
    plat::StringList CardText;
    int Fate = 0;
    plat::Date OldDate = 0;
    plat::Date MemDate = 0;
    std::string Wish;
    plat::Rect SparkVertRect, SparkHorzRect, SparkDotRect;
    bool Closing = false;
    int DragX = 0, DragY = 0;
    int AnimStep = 0;
    TKeyFocus KeyFocus;  // where the keyboard is, and its mark

    // State the program keeps beside the form; held per form so that every form starts clean.
    int CurrentCard = 0;
    int PreviousCard = 0;
    int LoadedIndexPage = -1;
    bool IndexMode = false;
    int LastIndexPage = 0;
    std::array<std::span<const std::uint8_t>, SoundCount + 1> Sounds{};  // [1..SoundCount]
    bool MuteOn = false;
    TButtonTable ButtonTable;
    std::array<CardGeometryRecord, 2> CardGeometry{};

    // The unit's variables that one room changes and the state the program added, each in a
    // type of its room with the functions that change it (docs/DESIGN.md, "The form's state
    // and its rooms").
    TWindowPlace Place;    // where the window is, and the place kept (app/WindowPlace.cpp)
    TCardHistory History;  // Seen, SeenCount, ResumeCard, ResumeIndexMode, SavedStarX/Y (cards/)
    TMascotState Mascot;   // MascotSpeed, MascotDelay, MascotVoice, MascotPose, MascotFace, MascotCounter
    THeartState Heart;     // HeartValue, ShownHeartLevel (view/MascotState.cpp)
    TLightState Light;     // StarX, StarY, Sparks (view/LightState.cpp)
    TCardColumns Columns;  // CardColumnsShown (view/LightState.cpp)
    TStepClock Steps;      // LastStepTick (view/StepClock.h)
    TStartNotice Notice;   // StartMessage (app/StartNotice.h)

    // ---- methods, by concern ----

    // Resources (app/ResourceLoad.cpp).
    std::optional<bool> TakePrefetched(const char* type, const std::string& name, plat::Bitmap& bitmap);
    bool LoadBmpResource(const std::string& name, plat::Bitmap& bitmap);
    bool LoadBmpResourceCopy(const std::string& name, plat::Bitmap& bitmap);
    bool LoadJpgResource(const std::string& name, plat::Bitmap& bitmap);
    void ReadJpgResourceAhead(const std::string& name);
    bool LoadTextResource(const std::string& name, plat::StringList& list);
    void LoadWaveResource(const std::string& name, int index);

    // Settings file (app/Settings.cpp).
    void LoadSettings();
    void SaveSettings();

    // Option setters: each sets its option and its menu item's check mark (app/Options.cpp).
    void SetNextResume(bool value);
    void SetFezPenBlack(bool value);
    void SetFezPenDown(bool value);
    void SetLightShow(bool value);
    void SetMascotSpeed(int value);
    void SetNoMascot(bool value);
    void SetNoHartGauge(bool value);

    // Outline and placement (app/Placement.cpp).
    void SetStayOnTop(bool value);
    void GetCenteredPosition(int& left, int& top) const;
    void CenterOnScreen();

    // Cursors (app/MainUnit.cpp).
    void LoadCursors();
    void SetCursorShape(int slot);
    void SetPenCursor();
    void SetPenPressedCursor();

    // Card text (cards/CardText.cpp).
    void GetCardReading(int card, std::string& text) const;
    const std::string& CardLine(int card, int line) const;

    // Fortune (cards/Fortune.cpp).
    int CardFromWish() const;
    void UpdateFate();
    int RandomCard();
    void SetCurrentCard(int card);

    // Card history (cards/History.cpp).
    void MarkCardSeen(int card, bool all);
    void MarkCardUnseen(int card, bool all);
    void CountSeenCards();
    void SeenCardsToString(std::string& text) const;
    void SeenCardsFromString(const std::string& text);
    void UpdateHiddenButton();
    void ShowCreatorInfo(int card);
    void HideCreatorInfo(int card);
    void RestoreWish();

    // Frame composition (view/Frame.cpp).
    void FlushFrameRect(int x, int y, int width, int height);
    // Every drawing onto the window but the keyboard's mark goes here.
    void ShowOnWindow(int x, int y, const plat::Bitmap& src, plat::Rect r);
    // What the window shows but the keyboard's mark; the frame's picture before anything was shown.
    const plat::Bitmap& WindowPicture() const { return Shown.width() ? Shown : BackBuffer; }
    void CopyToFrame(const plat::Bitmap& src, int srcX, int srcY, int width, int height, int dstX, int dstY, bool flush);
    void DrawButton(int index, int state);
    void DrawAllButtons();
    void ReleaseButtons();
    void EnableFortuneButton(bool draw);
    void DisableFortuneButton(bool draw);

    // Card face (view/CardFace.cpp).
    std::string CardPictureName(int number, int slot) const;
    int ShownCardNumber(int number) const;
    void LoadCardImage(int number, int slot);
    void LoadShownCard(int number);
    void ReadShownCardAhead();
    void DrawCardScaled(int slot, int percent, bool flush);
    void ShowCardInfo(int number);
    void ShowCardLabels(bool visible);

    // Gallery (cards/Gallery.cpp).
    void SetIndexMode(bool on, int frameStyle);
    void SwitchIndexMode(bool on);
    void DrawIndexPage(int frameStyle, bool flush);
    int PageCard(int card, bool forward) const;

    // Creator page (cards/CreatorLink.cpp).
    void DetectBrowser();
    void OpenCreatorPage(const std::string& url);

    // Wallpaper (wallpaper/WallMaker.cpp).
    void MakeWallpaper();

    // Drawn controls for assistive technology (view/DrawnControls.cpp).
    std::vector<plat::DrawnControl> DescribeControls() const;
    void PressControl(std::size_t index);
    void AnnounceCard();
    // Tells a screen reader of a change it would not see otherwise (an option set, the gallery).
    void AnnounceChange(const char* utf8);
    void AnnounceOption(const plat::MenuItem& item);

    // The keyboard's way about the drawn controls (view/KeyboardFocus.cpp).
    bool FormNavigationKey(int key, plat::ShiftState shift);
    void FormNavigationKeyUp(int key);
    // Where the keyboard is among the controls described, if on one of them.
    std::optional<std::size_t> KeyFocusIn(const std::vector<plat::DrawnControl>& controls) const;
    // The control the keyboard was on went away: the keyboard goes on to the next.
    void KeepKeyFocus();
    void MoveKeyFocus(bool forward);
    void DrawKeyFocus();
    void HideKeyFocus();
    void EndKeyFocus();
    // An action from the keyboard is over or says what it did: the keyboard's place is told again.
    void TellKeyFocusAgain();
    void KeyActionOver();
    void KeyAction(int key, plat::ShiftState shift);

    // Step machine (view/StepMachine.cpp).
    void StepIfDue();
    void AnimateStep();
    void PlayOpeningSound();

    // Light effect (view/Light.cpp).
    void ResetSpark(int index);
    void ResetAllSparks();
    void DrawLightFrame();
    void DrawSpark(plat::Bitmap& canvas, int radius, int center, int crossAge, int age, double angle);
    void FlushLightArea();
    void SetStarPos(int x, int y);
    void MoveStarTo(int x, int y);

    // Mascot (view/Mascot.cpp).
    void InitMascot();
    void MascotStep();
    void PokeMascot();
    void ApplyNoMascot();
    void DrawMascotCel(plat::Bitmap& canvas, int pose, int face, int row);
    bool IsMascotBlank() const;
    void SetMascotBlank();

    // Heart gauge (view/HeartGauge.cpp).
    int SeenScaled(int lo, int hi, int full) const;
    void AddHeart(int delta);
    void DrawGauge(bool flush);
    void EraseGauge();
    void FlushGauge();
    void ApplyNoHartGauge();

    // Sound (sound/SoundPlayer.cpp).
    void LoadSounds();
    void PlaySoundIndex(int index);
    void SetMute(bool value);
    void FreeSounds();

private:
    // The window's events go to the form's handlers (app/MainUnit.cpp).
    void WireWindow();
    // The menu's items in their places, with their handlers (app/PopupMenu.cpp).
    void BuildPopupMenu();
    // Settings file helpers (app/Settings.cpp).
    void ApplyResume(int left, int top);

    // Gallery presses and keys (cards/Gallery.cpp).
    void DrawIndexFrame(int frameStyle, int cell);
    void GalleryCellPress(plat::ShiftState shift, int x, int y);
    void ArrowPress(int arrow);
    void StartChosenCardChange();
    void GalleryKeyDown(int key, plat::ShiftState shift);

    // Input helpers (view/InputDispatch.cpp).
    void FortuneOrRandomAction(bool fortune);
    int HeartGain(bool fortune, bool newCard) const;
    void HiddenToggleAction();
    void ClickButtonLeft(int x, int y, plat::ShiftState shift);
    void ClickButtonRight(int x, int y, plat::ShiftState shift);

    void LoadShownCardOrReport(int number);
    void ShowStartMessage();

    // Mascot steps (view/Mascot.cpp).
    void DrawMascotCelOnWindow(int pose, int face, int row);
    void ShowMascotAction();
    void MascotTick();
    void MascotNextAction();
    void ChooseMascotAction();

    // Gauge pieces (view/HeartGauge.cpp).
    void ResetHeart();
    void DrawGaugeBack(int frame);
    void DrawGaugeBar(bool flush);
    void UpdateHeartIcon(bool flush);
    void DrawHeartIcon(int level, bool flush);

    // The card panel in the frame picture without the mascot and the gauge, and back (view/Mascot.cpp).
    void TakeMascotOutOfFrame();
    void PutMascotBackInFrame();

    plat::Platform& p_;
};
