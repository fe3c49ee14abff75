/*
 * Draws the gallery pages and turns presses and keys into a card choice or a page change. A card
 * number alone gives its page and cell, so CurrentCard decides which page is drawn and where the
 * frame goes. DrawIndexPage records that page in LoadedIndexPage, which a later press uses to work
 * out the card under it. Choosing a card or turning a page ends in StartChosenCardChange, which
 * sets the flip step going.
 */
#include "cards/Gallery.h"

#include "app/MainUnit.h"
#include "support/MySysU.h"

namespace {

struct FramePiece {
    int srcLeft, width, height, dx, dy;
};

// The corners of a cell's frame, from the button picture; a style's pieces lie 16 pixels
// right of the style before.
constexpr int FrameSrcTop = 58, FrameStyleStep = 16;
// The pieces reach exactly to the edge of the 46 by 68 cell: 43 + 3 is 46, and both 57 + 11 and 65
// + 3 are 68.
constexpr FramePiece FramePieces[] = {
    {118, 3, 11, 0, 0},  {118, 3, 11, 43, 0}, {118, 3, 11, 0, 57}, {118, 3, 11, 43, 57},
    {124, 9, 3, 2, 0},   {124, 9, 3, 2, 65},
    {122, 9, 3, 35, 0},  {122, 9, 3, 35, 65},
};

// Card 23 is on page 2 in cell 3. Cell 0 of page 0 belongs to no card.
constexpr int PageOf(int card) { return card / GalleryCells; }
constexpr int CellOf(int card) { return card % GalleryCells; }

}  // namespace

int CellLeft(int cell) { return IndexX + cell % GalleryColumns * CellPitch; }

int CellTop(int cell) { return cell < GalleryColumns ? IndexY : IndexY + SecondRowTop; }

bool InGalleryArea(int x, int y) { return PtInBox(GalleryAreaX, IndexY, GalleryAreaW, IndexH, x, y); }

int PressedCard(int x, int y, int page) {
    // The added 1 matches the gallery area, which begins one pixel left of IndexX, so that pixel
    // still falls in column 0.
    const int column = (x - IndexX + 1) / CellPitch;
    const int row = y > IndexY + PressRowDivide ? 1 : 0;
    // Column 3 of the second row on page 2 gives 3 + 5 + 20, card 28.
    return column + GalleryColumns * row + GalleryCells * page;
}

int PagedCard(int card, bool forward, int lastPage, int cardCount) {
    int page = PageOf(card);
    if (forward)
        page = page + 1 > lastPage ? 0 : page + 1;
    else
        page = page - 1 < 0 ? lastPage : page - 1;
    int result = GalleryCells * page + CellOf(card);
    // The last page may be partly filled. With 78 cards and last page 7, going back from card 9
    // gives 79, which is brought down to 78.
    CapInt(result, cardCount);
    return result;
}

int TQuorixFM::PageCard(int card, bool forward) const { return PagedCard(card, forward, LastIndexPage, CardCount); }

void TQuorixFM::SwitchIndexMode(bool on) {
    SetIndexMode(on, 1);
    AnnounceChange(on ? "ギャラリーを開きました" : "ギャラリーを閉じました");
}

void TQuorixFM::SetIndexMode(bool on, int frameStyle) {
    IndexMode = on;
    if (on) {
        DrawButton(WishCaption, CaptionBlanked);
        Memo1.hide();
        DrawIndexPage(frameStyle, true);
        DisableFortuneButton(true);
        return;
    }
    // Two strips of the plain reading panel cover the page.
    constexpr int PlainTop = 410, StripH = IndexH / 2;
    CopyToFrame(BackBuffer, IndexX, PlainTop, IndexW, StripH, IndexX, IndexY + StripH, true);
    CopyToFrame(BackBuffer, IndexX, PlainTop, IndexW, StripH, IndexX, IndexY, true);
    DrawButton(WishCaption, CaptionShown);
    Memo1.show();
    // The keyboard stays on a drawn control it is on.
    if (!KeyFocus.Shown() || !KeyFocus.Control()) Memo1.setFocus();
}

void TQuorixFM::DrawIndexPage(int frameStyle, bool flush) {
    const int page = PageOf(CurrentCard);
    if (LoadedIndexPage != page) {
        // The page number is noted and the old picture dropped before loading, so a picture that
        // fails to decode shows as empty and is not tried again at each redraw.
        LoadedIndexPage = page;
        IndexPageImage = plat::Bitmap();
        LoadJpgResource(PrefixedZeroStr("Index", page, 2), IndexPageImage);
    }
    BackBuffer.draw(IndexX, IndexY, IndexPageImage);
    for (int cell = 0; cell < GalleryCells; ++cell) {
        const int card = GalleryCells * page + cell;
        // The range test skips cell 0 of the first page and the cells after the last card; seen()
        // would throw beyond the array.
        if (card >= 1 && card <= CardCount && !History.seen(card))
            BackBuffer.draw(CellLeft(cell), CellTop(cell), QuestImage);
    }
    // A negative style draws the page without a frame.
    if (frameStyle >= 0) DrawIndexFrame(frameStyle, CellOf(CurrentCard));
    if (flush) FlushFrameRect(IndexX, IndexY, IndexW, IndexH);
}

void TQuorixFM::DrawIndexFrame(int frameStyle, int cell) {
    const int x0 = CellLeft(cell), y0 = CellTop(cell);
    // The style shifts only the source: style 1 takes the first piece from 134 instead of 118.
    for (const FramePiece& p : FramePieces)
        CopyToFrame(ButtonImage, p.srcLeft + FrameStyleStep * frameStyle, FrameSrcTop, p.width, p.height, x0 + p.dx,
                    y0 + p.dy, false);
}

void TQuorixFM::GalleryCellPress(plat::ShiftState shift, int x, int y) {
    const int card = PressedCard(x, y, LoadedIndexPage);
    // Empty cells after the last card ignore the press.
    if (card > CardCount) return;
    SetCurrentCard(card);
    // Ctrl+Shift marks the card seen and Ctrl+Alt unseen. As `all` is true, either one changes
    // every card when CurrentCard is 0. This precedes the redraw so the cover tiles are right.
    if (shift & plat::ssCtrl) {
        if (shift & plat::ssShift)
            MarkCardSeen(CurrentCard, true);
        else if (shift & plat::ssAlt)
            MarkCardUnseen(CurrentCard, true);
    }
    DrawIndexPage(1, true);
    StartChosenCardChange();
    PlaySoundIndex(SoundCellPress);
}

void TQuorixFM::ArrowPress(int arrow) {
    DrawButton(arrow, FacePressed);
    const bool forward = arrow == IndexNextButton;
    if (IndexMode) {
        // Drawn before the card changes, because the page comes from CurrentCard: the old page
        // loses its frame first.
        DrawIndexPage(-1, true);
        SetCurrentCard(PageCard(CurrentCard, forward));
        StartChosenCardChange();
        PlaySoundIndex(SoundPageTurn);
        return;
    }
    DrawButton(forward ? IndexPrevButton : IndexNextButton, FacePressed);
    SwitchIndexMode(true);
    AnimStep = StepGallery;
    PlaySoundIndex(SoundGalleryIn);
}

void TQuorixFM::StartChosenCardChange() {
    // From here on SaveSettings stores this card and the wish as the last fortune.
    FortuneTold = true;
    AnimStep = StepFlip;
    Memo1.setReadOnly(true);
}

void TQuorixFM::GalleryKeyDown(int key, plat::ShiftState shift) {
    const bool modifier = (shift & (plat::ssShift | plat::ssCtrl | plat::ssAlt)) != 0;
    // A first Esc only empties the heart; the next one leaves.
    if (!modifier && key == plat::VK_ESCAPE && !NoMascot && Heart.value() > 0) {
        ResetHeart();
        PlaySoundIndex(SoundClear);
        return;
    }
    // With a modifier held only Esc leaves, and it does so without emptying the heart first. The
    // range covers the four arrow keys, whose codes are consecutive.
    const bool leaves = modifier ? key == plat::VK_ESCAPE
                                 : key == plat::VK_BACK || key == plat::VK_RETURN || key == plat::VK_ESCAPE ||
                                       (key >= plat::VK_LEFT && key <= plat::VK_DOWN);
    if (leaves) ClickButtonRight(20, 20, shift);
}
