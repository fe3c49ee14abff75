/*
 * Sets where each caption and button lies in the window, where its first face lies in the button
 * picture and which face it starts with, and supplies the names spoken for the rows.
 */
#include "view/ButtonDatU.h"

void InitButtonTable(TButtonTable& t) {
    t[WishCaption] = {552, 60, 51, 19, 310, 113, 0};
    t[ReadingCaption] = {559, 374, 36, 19, 310, 132, 0};
    t[CloseButton] = {703, 1, 33, 33, 118, 0, 1};
    t[MinimizeButton] = {674, 11, 23, 23, 118, 33, 1};
    t[IndexPrevButton] = {535, 2, 39, 37, 0, 0, 1};
    t[IndexNextButton] = {580, 2, 39, 37, 0, 37, 1};
    t[FortuneButton] = {471, 233, 103, 39, 0, 74, 0};
    t[RandomButton] = {580, 233, 103, 39, 0, 113, 1};
    t[CreatorButton] = {457, 549, 150, 35, 0, 152, 1};
    t[HomePageButton] = {613, 549, 106, 35, 0, 187, 1};
    t[HiddenButton] = {686, 232, 47, 40, 218, 0, 0};
}

const char* ButtonName(int index) {
    // Indexed from ButtonMin; the captions drawn on the rows, or a short name where none is.
    static constexpr const char* names[ButtonMax - ButtonMin + 1] = {
        "願い事", "解説", "閉じる", "最小化", "ギャラリー（前へ）", "ギャラリー（次へ）",
        "占い実行", "ランダム", "作者のことば", "ホームページ", "隠し絵",
    };
    // The index must be from ButtonMin to ButtonMax: -4 reads entry 0, 6 the last.
    return names[index - ButtonMin];
}
