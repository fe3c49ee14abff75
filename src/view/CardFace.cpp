#include <algorithm>

#include "app/MainUnit.h"
#include "platform/formats/ShiftJis.h"
#include "support/MySysU.h"

namespace {
const std::string& UnseenTitle() {
    static const std::string text = plat::utf8ToSjis("？？？");
    return text;
}
// What a screen reader says for the title's "？？？", which it would say as nothing.
const std::string& UnseenTitleSaid() {
    static const std::string text = plat::utf8ToSjis("まだ出会っていないカード");
    return text;
}
const std::string& UnseenReading() {
    static const std::string text = plat::utf8ToSjis("未見のカードです。『占い実行』か『ランダム』で探し当てて下さい☆");
    return text;
}
}  // namespace

std::string TQuorixFM::CardPictureName(int number, int slot) const {
    // Card 7 is C007, or hC007 in the face slot while HiddenShown is set; other slots ignore that
    // flag.
    const std::string name = PrefixedZeroStr("C", number, 3);
    return slot == FaceSlot && HiddenShown ? "h" + name : name;
}

// A card not met yet shows as the introduction.
int TQuorixFM::ShownCardNumber(int number) const {
    return number > IntroCard && number < BackCard && !History.seen(number) ? IntroCard : number;
}

void TQuorixFM::LoadCardImage(int number, int slot) {
    plat::Bitmap& image = CardImages.at(std::size_t(slot));
    image = plat::Bitmap();
    LoadJpgResource(CardPictureName(number, slot), image);
    CardGeometryRecord& g = CardGeometry[std::size_t(slot)];
    g.CardW = image.width();
    g.CardH = image.height();
    g.CardHalfW = g.CardW / 2;
    g.CardX = (CardAreaW - g.CardW) / 2 + CardAreaX;
    g.CardY = (CardAreaH - g.CardH) / 2 + CardAreaY;
}

void TQuorixFM::LoadShownCard(int number) { LoadCardImage(ShownCardNumber(number), FaceSlot); }

// Called as a card change begins, its new face being loaded when the back is shown, and at
// start-up once the settings have said which card is shown.
void TQuorixFM::ReadShownCardAhead() { ReadJpgResourceAhead(CardPictureName(ShownCardNumber(CurrentCard), FaceSlot)); }

void TQuorixFM::DrawCardScaled(int slot, int percent, bool flush) {
    const CardGeometryRecord& g = CardGeometry.at(std::size_t(slot));
    const plat::Bitmap& card = CardImages[std::size_t(slot)];
    const int Y = g.CardY, H = g.CardH;

    const int e = percent == 100 ? 0 : 1;
    int w = g.CardW * percent / 100;
    int h2 = w / 2;
    ClampInt(h2, 2, g.CardHalfW);
    w = 2 * h2;
    const int x = (CardAreaW - w) / 2 + CardAreaX;
    // The card covers every pixel of its rectangle, so the waves need not be drawn under it.
    const plat::Rect place{x, Y, w, H};
    BackBuffer.drawAround(NamiX, NamiY, NamiImage, card.empty() ? plat::Rect{} : place);
    BackBuffer.stretchRect(place, card, {0, 0, card.width(), card.height()});

    const int half = h2 + 2 - e;
    auto piece = [this](const plat::Bitmap& src, plat::Rect from, int dx, int dy) {
        BackBuffer.copyRect(dx, dy, src, from);
    };
    piece(WakuTateImage, {0, 0, 4, H + 4}, x - 4 + e, Y - 2);
    piece(WakuTateImage, {4, 0, 4, H + 4}, x + w - e, Y - 2);
    piece(WakuYokoImage, {2, 0, half, 4}, x - 2 + e, Y - 4);
    piece(WakuYokoImage, {WakuYokoHalfX, 0, half, 4}, CardCenterX, Y - 4);
    piece(WakuYokoImage, {1, 1, 1, 1}, x - 3 + e, Y - 3);
    piece(WakuYokoImage, {NamiW - 2, 1, 1, 1}, x + w + 2 - e, Y - 3);
    piece(WakuYokoImage, {2, 4, half, 4}, x - 2 + e, Y + H);
    piece(WakuYokoImage, {WakuYokoHalfX, 4, half, 4}, CardCenterX, Y + H);
    piece(WakuYokoImage, {1, 6, 1, 1}, x - 3 + e, Y + H + 2);
    piece(WakuYokoImage, {NamiW - 2, 6, 1, 1}, x + w + 2 - e, Y + H + 2);

    if (!flush) {
        Columns.forget();
        return;
    }
    // The card with its frame; only the columns it covers now or covered before need showing.
    const int left = std::max(x - 4 + e, NamiX), right = std::min(x + w - e + 4, NamiX + NamiW);
    const auto [from, to] = Columns.show(left, right, NamiX, NamiX + NamiW);
    FlushFrameRect(from, NamiY, to - from, NamiH);
}

void TQuorixFM::ShowCardInfo(int number) {
    LabelNo.setCaption(PrefixedZeroStr("CARD.", number, 3));
    // Said as the card's face shows it, not letter by letter.
    LabelNo.setAccessibleName("No." + std::to_string(number));
    if (number < 1 || History.seen(number)) {
        LabelTittle.setCaption(CardLine(number, TitleLine));
        LabelTittle.setAccessibleName({});
        std::string reading;
        GetCardReading(number, reading);
        LabelKaisetu.setCaption(reading);
    } else {
        LabelTittle.setCaption(UnseenTitle());
        LabelTittle.setAccessibleName(UnseenTitleSaid());
        LabelKaisetu.setCaption(UnseenReading());
    }
    // The window's description says the card shown, from the start.
    const std::string& title = LabelTittle.accessibleName().empty() ? LabelTittle.caption() : LabelTittle.accessibleName();
    p_.window.describe(title.empty() ? LabelNo.accessibleName() : LabelNo.accessibleName() + " " + title);
}

void TQuorixFM::ShowCardLabels(bool visible) {
    for (plat::Label* label : {&LabelNo, &LabelTittle, &LabelKaisetu}) label->setVisible(visible);
    // Hiding the labels leaves the button's face as it was.
    if (visible) DrawButton(HomePageButton, CardLine(CurrentCard, WebPageLine).empty() ? FaceDisabled : FaceEnabled);
}
