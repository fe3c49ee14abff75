#include "app/MainUnit.h"
#include "platform/ShiftJis.h"

namespace {
constexpr int SpeedGroup = 1;
}  // namespace

void TQuorixFM::BuildPopupMenu() {
    const struct { plat::MenuItem& item; const char* caption; } top[] = {
        {PopCenter, "中央に配置する(&C)"},
        {MStayOnTop, "常に一番上に配置する(&T)"},
        {MuteOnChange, "音声を消す(&M)"},
        {N3, "-"},
        {FezPenBlackChange, "羽根ペンを黒くする(&B)"},
        {FezPenDownChange, "羽根ペンを下向きにする(&D)"},
        {LightShowChange, "光効果を絵の上でも表示する(&L)"},
        {LightPointChange, "光効果の発生点を中央に配置する(&P)"},
        {N4, "-"},
        {MascotSokudoD, "ちびアニメのスピード(&S)"},
        {NoMascotChg, "ちびアニメ許可(&A) + クリックボイス変更"},
        {NoHartGaugeChg, "ときめきハートゲージを隠す(&G)"},
        {N1, "-"},
        {CardUndo, "直前のカードを再表示する(&U)"},
        {PopSaigen, "前回起動時の最後の占いを再現する(&R)"},
        {NextResume, "次回起動時に最後の占いを再現する(&N)"},
        {N2, "-"},
        {WallMakeClick, "壁紙作成(&W)"},
    };
    for (const auto& entry : top) {
        entry.item.setCaption(plat::utf8ToSjis(entry.caption));
        PopupMenu1.add(entry.item);
    }

    const struct { plat::MenuItem& item; const char* words; } speeds[] = {
        {MascotSpChg0, "最高速"}, {MascotSpChg1, "速い"}, {MascotSpChg2, "速い"}, {MascotSpChg3, "標準速"},
        {MascotSpChg4, "遅い"},   {MascotSpChg5, "遅い"}, {MascotSpChg6, "遅い"}, {MascotSpChg7, "超遅"},
        {MascotSpChg8, "超遅"},   {MascotSpChg9, "最低速"},
    };
    int speed = 0;
    for (const auto& entry : speeds) {
        const std::string digit = std::to_string(speed);
        entry.item.setCaption(plat::utf8ToSjis(digit + " " + entry.words + "(&" + digit + ")"));
        entry.item.setRadioItem(true);
        entry.item.setGroupIndex(SpeedGroup);
        entry.item.setTag(speed++);
        MascotSokudoD.add(entry.item);
    }
}
