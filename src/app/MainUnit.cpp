/*
 * Builds the main form, starts it, closes it, and picks its cursors. The constructor lays out the
 * labels and the memo and points the window's and controls' events at the form's handlers, but
 * reads no pictures. FormCreate then finds the folders, reads settings, pictures and card text,
 * and composes the first frame in BackBuffer, which FormPaint copies to the window. Closing the
 * window runs FormDestroy, which saves the settings and gives up the pictures and sounds.
 */
#include "app/MainUnit.h"

#include "platform/formats/CursorFile.h"
#include "platform/Services.h"
#include "platform/formats/ShiftJis.h"
#include "support/Finally.h"
#include "support/MySysU.h"

namespace {

plat::Font GothicFont(int height) { return plat::Font{"ＭＳ ゴシック", height, 0}; }

void SetUpCenteredLabel(plat::Label& label, int l, int t, int w, int h) {
    label.setBounds(l, t, w, h);
    label.setAlignment(plat::Alignment::Center);
    label.setLayout(plat::TextLayout::Center);
    label.setFont(GothicFont(12));
}

}  // namespace

// Place is declared before p_ in the class and so is built first; it has to take the window and
// screen from the parameter, since p_ is not bound yet at that point.
TQuorixFM::TQuorixFM(plat::Platform& platform) : Place(platform.window, platform.screen), p_(platform) {
    WireWindow();
    BuildPopupMenu();
    Timer1.setInterval(10);
    Timer1.onTimer = [this] { Timer1Timer(); };

    SetUpCenteredLabel(LabelNo, 445, 290, 50, 12);
    LabelNo.setCaption("CARD.000");
    SetUpCenteredLabel(LabelTittle, 439, 303, 276, 24);
    SetUpCenteredLabel(LabelCreator, 463, 378, 228, 12);
    LabelCreator.setCaption("Creator Name");
    LabelCreator.setVisible(false);
    LabelKaisetu.setBounds(463, 398, 228, 121);
    LabelKaisetu.setWordWrap(true);
    LabelKaisetu.setFont(GothicFont(12));

    Memo1.setBounds(463, 82, 228, 121);
    Memo1.setFont(GothicFont(12));
    Memo1.setMaxLength(MemoMaxLength);
    Memo1.setReadOnly(true);
    Memo1.setVisible(false);
    Memo1.setWantReturns(false);
    Memo1.setAccessibleName(plat::utf8ToSjis(ButtonName(WishCaption)));
    Memo1.onChange = [this] { Memo1Change(); };
    // The keyboard's place is given up before the press is handled, as with presses on the labels
    // and on the window.
    Memo1.onMouseDown = [this](plat::MouseButton b, plat::ShiftState s, int x, int y) {
        EndKeyFocus();
        Memo1MouseDown(b, s, x, y);
    };

    // A press on a label acts like a press on the window beneath it.
    for (plat::Label* label : {&LabelTittle, &LabelNo, &LabelKaisetu, &LabelCreator}) {
        // The label pointer is captured by value because the loop variable is gone long before a
        // press comes. Passing it as sender tells the handler which label the event came from; the
        // window's own handlers pass null.
        label->onMouseDown = [this, label](plat::MouseButton b, plat::ShiftState s, int x, int y) {
            EndKeyFocus();
            FormMouseDown(label, b, s, x, y);
        };
        label->onMouseMove = [this, label](plat::ShiftState s, int x, int y) { FormMouseMove(label, s, x, y); };
        label->onMouseUp = [this, label](plat::MouseButton b, plat::ShiftState s, int x, int y) {
            FormMouseUp(label, b, s, x, y);
        };
    }
}

TQuorixFM::~TQuorixFM() {
    // The window outlives the form.
    plat::Window& w = p_.window;
    w.onPaint = w.onClose = nullptr;
    w.onMouseDown = w.onMouseUp = nullptr;
    w.onMouseMove = nullptr;
    w.onKeyDown = nullptr;
    w.onMovedBeforeShown = nullptr;
}

void TQuorixFM::WireWindow() {
    plat::Window& w = p_.window;
    w.setClientSize(WindowW, WindowH);
    w.onPaint = [this] { FormPaint(); };
    w.onMouseDown = [this](plat::MouseButton b, plat::ShiftState s, int x, int y) {
        EndKeyFocus();
        FormMouseDown(nullptr, b, s, x, y);
    };
    w.onMouseMove = [this](plat::ShiftState s, int x, int y) { FormMouseMove(nullptr, s, x, y); };
    w.onMouseUp = [this](plat::MouseButton b, plat::ShiftState s, int x, int y) { FormMouseUp(nullptr, b, s, x, y); };
    w.onKeyDown = [this](int key, plat::ShiftState s) { FormKeyDown(key, s); };
    // Unlike the handler above, this one hands FormNavigationKey's answer back to the window.
    w.onNavigationKey = [this](int key, plat::ShiftState s) { return FormNavigationKey(key, s); };
    w.onNavigationKeyUp = [this](int key) { FormNavigationKeyUp(key); };
    w.onClose = [this] { FormDestroy(); };
    w.onMovedBeforeShown = [this](plat::Point at) { Place.movedBeforeShown(at); };
    w.onDescribe = [this] { return DescribeControls(); };
    w.onPressControl = [this](std::size_t index) { PressControl(index); };
}

void TQuorixFM::FormCreate() {
    // Declared first so that its action runs last, when FormCreate is left and the placing steps
    // below have had their turn.
    const Finally placed([this] { Place.centreIfUnplaced(); });
    Memo1.setMaxLength(MemoMaxLength);
    p_.random.randomize();

    // The whole folder is kept: a cut path would point at another folder.
    const std::size_t slash = p_.programPath.find_last_of('/');
    // The slash stays on, so file names can be appended directly: "/opt/q/app" gives "/opt/q/",
    // and a path without a slash gives "./".
    ProgramDir = slash == std::string::npos ? std::string("./") : p_.programPath.substr(0, slash + 1);
    Locations = plat::locate(p_.programPath);
    plat::openFolders(Locations, IniFileName, WallFileName);

    InitButtonTable(ButtonTable);
    LoadSounds();
    // The three shapes lie in one 3 by 3 cell and share its centre pixel (1, 1): a column 1 wide
    // and 3 high, a row 3 wide and 1 high, and the single dot.
    SparkVertRect = {1, 0, 1, 3};
    SparkHorzRect = {0, 1, 3, 1};
    SparkDotRect = {1, 1, 1, 1};
    SetStarPos(StarHomeX, StarHomeY);
    ResetAllSparks();
    CenterOnScreen();
    LoadSettings();
    CountSeenCards();
    // The shown face decodes beside the rest of start-up.
    ReadShownCardAhead();
    LoadJpgResource("Base", BackBuffer);
    LoadJpgResource("Mascot", MascotImage);
    InitMascot();
    plat::Bitmap mask;
    LoadBmpResourceCopy("BaseMsk", mask);
    // Mask pixels of colour 0 fall outside the window's outline and all others inside. The region
    // keeps rectangles, not the picture, so the mask can be emptied right after.
    WindowRegion = MakeWindowRegion(mask, 0);
    mask = plat::Bitmap();
    SetStayOnTop(StayOnTop);
    LoadJpgResource("Button", ButtonImage);
    LoadBmpResourceCopy("WakuTate", WakuTateImage);
    LoadBmpResourceCopy("WakuYoko", WakuYokoImage);
    LoadJpgResource("Nami", NamiImage);
    LoadTextResource("CardT", CardText);
    CardImages = {};
    // The back goes to slot 0 and stays apart from the face in slot 1, which DrawCardScaled draws
    // further down; the face must be loaded by then.
    LoadCardImage(BackCard, BackSlot);
    LoadShownCard(CurrentCard);
    IndexPageImage = {};
    LoadJpgResource("Quest", QuestImage);
    LoadBmpResourceCopy("Star", StarImage);
    LightBuffer = plat::Bitmap(LightSize, LightSize);

    const plat::Color back = PackRGB(LabelBackColor.R, LabelBackColor.G, LabelBackColor.B);
    for (plat::Label* label : {&LabelNo, &LabelCreator, &LabelKaisetu}) {
        label->setFont(GothicFont(12));
        label->setColor(back);
    }
    // The title is left out of the loop above because it has its own size and colour: 24 replaces
    // the constructor's 12 and fills the label's height of 24.
    LabelTittle.setFont({"ＭＳ ゴシック", 24, PackRGB(TitleFontColor.R, TitleFontColor.G, TitleFontColor.B)});
    LabelTittle.setColor(back);
    Memo1.setColor(back);

    ShowCardInfo(CurrentCard);
    ShowCardLabels(true);
    DrawCardScaled(FaceSlot, 100, false);
    DrawAllButtons();
    LoadCursors();
    SetPenCursor();
    if (ResumeOk) RestoreWish();
    // The constructor left the memo read-only and hidden. It opens for typing only after a kept
    // wish has been restored, and it is shown here only when the gallery is not.
    Memo1.setReadOnly(false);
    if (IndexMode)
        SetIndexMode(true, 0);
    else
        Memo1.setVisible(true);
}

void TQuorixFM::FormDestroy() {
    Closing = true;
    SaveSettings();
    // Assigning an empty bitmap releases the pixels now, while the form object itself lives on
    // until its destructor.
    for (plat::Bitmap* b : {&MascotImage, &BackBuffer, &ButtonImage, &WakuTateImage, &WakuYokoImage, &NamiImage,
                            &IndexPageImage, &QuestImage, &StarImage, &LightBuffer, &Shown, &CardImages[0], &CardImages[1]})
        *b = plat::Bitmap();
    CardText.clear();
    p_.sound.stop();
    FreeSounds();
}

// Repaints from BackBuffer, which lacks the sparks and the mascot's cels, since those are drawn on
// the shown picture alone.
void TQuorixFM::FormPaint() {
    ShowOnWindow(0, 0, BackBuffer, {0, 0, BackBuffer.width(), BackBuffer.height()});
}

void TQuorixFM::LoadCursors() {
    // Slots count from 1 to match the cursor constants, so "cr1" goes to slot 1 and "cr8" to slot
    // 8. A cursor that cannot be read is passed over and the rest are still installed.
    for (int i = 1; i <= CursorCount; ++i) {
        plat::CursorImage cursor;
        if (plat::readCursor(p_.resources.open("CURSOR", "cr" + std::to_string(i)), cursor))
            p_.screen.installCursor(i, cursor);
    }
}

void TQuorixFM::SetCursorShape(int slot) { p_.screen.setCursor(slot); }

// The black form is one slot after the white one, so the four pens take slots 2 to 5: a black pen
// pointing down is 4 + 1 = 5.
void TQuorixFM::SetPenCursor() { SetCursorShape((FezPenDown ? CursorPenDown : CursorPen) + (FezPenBlack ? 1 : 0)); }

// The same step of one for black gives slot 6 or 7; whether the pen points down plays no part
// here.
void TQuorixFM::SetPenPressedCursor() { SetCursorShape(CursorHand + (FezPenBlack ? 1 : 0)); }
