/*
 * Connects the seen-card record and the saved fortune to the window: the hidden-picture button,
 * the creator's text and voice, undo and resume. Undo and resume set the current card and an
 * animation step, and make the wish box read-only.
 */
#include "app/MainUnit.h"
#include "support/MySysU.h"

namespace {
// A header beginning with the full-width letter Ｈ marks a card with a hidden illustration.
constexpr std::string_view HiddenMark = "\x82\x67";
}  // namespace

void TQuorixFM::MarkCardSeen(int card, bool all) { History.mark(card, all, true); }

void TQuorixFM::MarkCardUnseen(int card, bool all) { History.mark(card, all, false); }

void TQuorixFM::CountSeenCards() {
    // AllSeen is renewed here, so marking cards affects the hidden button and the wallpaper
    // command only after a count.
    History.countSeen();
    AllSeen = History.seenCount() == CardCount;
}

void TQuorixFM::SeenCardsToString(std::string& text) const { text = History.toString(); }

void TQuorixFM::SeenCardsFromString(const std::string& text) { History.fromString(text); }

void TQuorixFM::UpdateHiddenButton() {
    const bool offered = AllSeen && CardLine(CurrentCard, HeaderLine).starts_with(HiddenMark);
    // The button is disabled unless all cards are seen and this one has a hidden picture.
    DrawButton(HiddenButton, !offered ? FaceDisabled : HiddenShown ? FaceEnabled : FaceOffered);
}

void TQuorixFM::ShowCreatorInfo(int card) {
    DrawButton(ReadingCaption, CaptionBlanked);
    const std::string& voiceLine = CardLine(card, VoiceLine);
    // The first two characters are the voice number, the rest the caption: "07abc" shows "abc".
    LabelCreator.setCaption(voiceLine.size() > 2 ? voiceLine.substr(2) : std::string());
    LabelCreator.show();
    const int voice = ZeroStrToInt(voiceLine.substr(0, 2));
    const std::string& hiddenComment = CardLine(card, HiddenCommentLine);
    LabelKaisetu.setCaption(HiddenShown && !hiddenComment.empty() ? hiddenComment : CardLine(card, CommentLine));
    PlaySoundIndex(CreatorVoiceSounds + voice);
}

void TQuorixFM::HideCreatorInfo(int card) {
    LabelCreator.hide();
    DrawButton(ReadingCaption, CaptionShown);
    std::string reading;
    GetCardReading(card, reading);
    LabelKaisetu.setCaption(reading);
}

void TQuorixFM::CardUndoClick() {
    // Swapping keeps both cards, so a second undo returns to the first.
    SwapInt(CurrentCard, PreviousCard);
    AnimStep = StepFlip;
    Memo1.setReadOnly(true);
    PlaySoundIndex(SoundUndo);
}

void TQuorixFM::PopSaigenClick() {
    SetCurrentCard(History.resumeCard());
    // Cleared so that saving does not rewrite the card and wish that were just brought back.
    FortuneTold = false;
    AnimStep = StepResume;
    if (IndexMode != History.resumeIndexMode()) SwitchIndexMode(History.resumeIndexMode());
    Memo1.setReadOnly(true);
    RestoreWish();
    PlaySoundIndex(SoundFortune);
}

void TQuorixFM::RestoreWish() {
    Memo1.setText(Wish);
    Memo1.setSelStart(int(Memo1.text().size()));
}
