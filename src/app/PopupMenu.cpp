/*
 * Builds the popup menu once from two tables and decides at each opening which commands make
 * sense. The first table ties an item to its caption and click handler, the second fills the speed
 * submenu. A click runs the handler first and announces the option afterwards, so the announcement
 * finds the item in its new state.
 */
#include "app/MainUnit.h"
#include "platform/formats/ShiftJis.h"

namespace {
constexpr int SpeedGroup = 1;
}  // namespace

void TQuorixFM::BuildPopupMenu() {
    using Handler = void (TQuorixFM::*)();
    // A null handler marks a row that does nothing when clicked: the separators and the parent of
    // the speed submenu.
    const struct { plat::MenuItem& item; const char* caption; Handler handler; } top[] = {
        {PopCenter, "中央に配置する(&C)", &TQuorixFM::PopCenterClick},
        {MStayOnTop, "常に一番上に配置する(&T)", &TQuorixFM::MStayOnTopClick},
        {MuteOnChange, "音声を消す(&M)", &TQuorixFM::MuteOnChangeClick},
        {N3, "-", nullptr},
        {FezPenBlackChange, "羽根ペンを黒くする(&B)", &TQuorixFM::FezPenBlackChangeClick},
        {FezPenDownChange, "羽根ペンを下向きにする(&D)", &TQuorixFM::FezPenDownChangeClick},
        {LightShowChange, "光効果を絵の上でも表示する(&L)", &TQuorixFM::LightShowChangeClick},
        {LightPointChange, "光効果の発生点を中央に配置する(&P)", &TQuorixFM::LightPointChangeClick},
        {N4, "-", nullptr},
        {MascotSokudoD, "ちびアニメのスピード(&S)", nullptr},
        {NoMascotChg, "ちびアニメ許可(&A) + クリックボイス変更", &TQuorixFM::NoMascotChgClick},
        {NoHartGaugeChg, "ときめきハートゲージを隠す(&G)", &TQuorixFM::NoHartGaugeChgClick},
        {N1, "-", nullptr},
        {CardUndo, "直前のカードを再表示する(&U)", &TQuorixFM::CardUndoClick},
        {PopSaigen, "前回起動時の最後の占いを再現する(&R)", &TQuorixFM::PopSaigenClick},
        {NextResume, "次回起動時に最後の占いを再現する(&N)", &TQuorixFM::NextResumeClick},
        {N2, "-", nullptr},
        {WallMakeClick, "壁紙作成(&W)", &TQuorixFM::WallMakeClickClick},
    };
    // The toggle flag also decides whether a click is announced, so it must be set on a new on/off
    // item too.
    for (plat::MenuItem* option : {&MStayOnTop, &MuteOnChange, &FezPenBlackChange, &FezPenDownChange, &LightShowChange,
                                   &NoMascotChg, &NoHartGaugeChg, &NextResume})
        option->setToggle(true);
    for (const auto& entry : top) {
        entry.item.setCaption(plat::utf8ToSjis(entry.caption));
        // The handler is copied and the item bound by reference to the member itself; capturing
        // the row would dangle, because the table dies with this method.
        if (entry.handler)
            entry.item.onClick = [this, handler = entry.handler, &item = entry.item] {
                (this->*handler)();
                if (item.toggle()) AnnounceOption(item);
            };
        PopupMenu1.add(entry.item);
    }

    const struct { plat::MenuItem& item; const char* words; } speeds[] = {
        {MascotSpChg0, "最高速"}, {MascotSpChg1, "速い"}, {MascotSpChg2, "速い"}, {MascotSpChg3, "標準速"},
        {MascotSpChg4, "遅い"},   {MascotSpChg5, "遅い"}, {MascotSpChg6, "遅い"}, {MascotSpChg7, "超遅"},
        {MascotSpChg8, "超遅"},   {MascotSpChg9, "最低速"},
    };
    // The row number serves as digit, access key and tag: row 3 becomes "3 標準速(&3)" with tag 3.
    // Rows must therefore stay in speed order, 0 the fastest.
    int speed = 0;
    for (const auto& entry : speeds) {
        const std::string digit = std::to_string(speed);
        entry.item.setCaption(plat::utf8ToSjis(digit + " " + entry.words + "(&" + digit + ")"));
        entry.item.setRadioItem(true);
        entry.item.setGroupIndex(SpeedGroup);
        entry.item.setTag(speed++);
        entry.item.onClick = [this, &item = entry.item] {
            MascotSpChg9Click(item);
            AnnounceOption(item);
        };
        MascotSokudoD.add(entry.item);
    }
    PopupMenu1.onPopup = [this] { PopupMenu1Popup(); };
}

// The enabled states are worked out afresh each time the menu opens.
void TQuorixFM::PopupMenu1Popup() {
    PlaySoundIndex(SoundPopup);
    int centredLeft = 0, centredTop = 0;
    GetCenteredPosition(centredLeft, centredTop);
    // One differing coordinate is enough for centring to have something to do.
    PopCenter.setEnabled(Place.left() != centredLeft || Place.top() != centredTop);
    LightPointChange.setEnabled(Light.starX() != StarHomeX && Light.starY() != StarHomeY &&
                                (LightShow || CurrentCard == IntroCard));
    // Card 0 means there is no previous card; an equal card would make the swap pointless.
    CardUndo.setEnabled(PreviousCard != 0 && PreviousCard != CurrentCard);
    // Offered only if it would change something: another card is showing, or the wish text differs
    // from the saved one.
    PopSaigen.setEnabled(History.resumeCard() != 0 && (CurrentCard != History.resumeCard() || Memo1.text() != Wish));
    WallMakeClick.setEnabled(AllSeen);
}
