/*
 * Keeps the record of seen cards and shows what belongs to a card beside its reading: creator,
 * comment and hidden illustration. The Seen flags are indexed from card 1 and travel as a string
 * with one character per card. AllSeen is worked out by CountSeenCards and not by the marking
 * methods, so a recount must come between a change of flags and UpdateHiddenButton.
 */
#include "app/MainUnit.h"
#include "support/MySysU.h"

namespace {
// A header beginning with the full-width letter Ｈ marks a card with a hidden illustration.
constexpr std::string_view HiddenMark = "\x82\x67";
}  // namespace

// Card 0 with all set marks the whole set; without all it does nothing. A number past the end of
// Seen makes at() throw.
void TQuorixFM::MarkCardSeen(int card, bool all) {
    if (card >= 1)
        Seen.at(std::size_t(card)) = true;
    else if (all)
        for (int k = 1; k <= CardCount; ++k) Seen[std::size_t(k)] = true;
}

void TQuorixFM::MarkCardUnseen(int card, bool all) {
    if (card >= 1)
        Seen.at(std::size_t(card)) = false;
    else if (all)
        for (int k = 1; k <= CardCount; ++k) Seen[std::size_t(k)] = false;
}

void TQuorixFM::CountSeenCards() {
    SeenCount = 0;
    for (int k = 1; k <= CardCount; ++k)
        if (Seen[std::size_t(k)]) ++SeenCount;
    AllSeen = SeenCount == CardCount;
}

// With three cards of which the first and third are seen, the text is "l.l".
void TQuorixFM::SeenCardsToString(std::string& text) const {
    text.clear();
    for (int k = 1; k <= CardCount; ++k) text += Seen[std::size_t(k)] ? 'l' : '.';
}

// Each flag is overwritten, and a text shorter than the card count leaves the remaining cards
// unseen. The length is tested before the character is read, so an empty text simply clears the
// record.
void TQuorixFM::SeenCardsFromString(const std::string& text) {
    for (int k = 1; k <= CardCount; ++k)
        Seen[std::size_t(k)] = std::size_t(k) <= text.size() && text[std::size_t(k - 1)] == 'l';
}

void TQuorixFM::UpdateHiddenButton() {
    const bool offered = AllSeen && CardLine(CurrentCard, HeaderLine).starts_with(HiddenMark);
    DrawButton(HiddenButton, !offered ? FaceDisabled : HiddenShown ? FaceEnabled : FaceOffered);
}

// The voice line starts with a two-character voice number, and the creator caption is what follows
// it. The number picks the sound counted from CreatorVoiceSounds.
void TQuorixFM::ShowCreatorInfo(int card) {
    DrawButton(ReadingCaption, CaptionBlanked);
    const std::string& voiceLine = CardLine(card, VoiceLine);
    LabelCreator.setCaption(voiceLine.size() > 2 ? voiceLine.substr(2) : std::string());
    LabelCreator.show();
    const int voice = ZeroStrToInt(voiceLine.substr(0, 2));
    const std::string& hiddenComment = CardLine(card, HiddenCommentLine);
    // A card without a hidden comment keeps its ordinary one even while the hidden illustration is
    // shown.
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

// The two cards are swapped rather than copied, so a second undo returns to the card the first one
// left.
void TQuorixFM::CardUndoClick() {
    SwapInt(CurrentCard, PreviousCard);
    AnimStep = StepFlip;
    Memo1.setReadOnly(true);
    PlaySoundIndex(SoundUndo);
}

void TQuorixFM::PopSaigenClick() {
    SetCurrentCard(ResumeCard);
    FortuneTold = false;
    AnimStep = StepResume;
    Memo1.setReadOnly(true);
    // Setting the text can call the memo's onChange, so card, FortuneTold and AnimStep are set
    // before it.
    RestoreWish();
    PlaySoundIndex(SoundFortune);
}

void TQuorixFM::RestoreWish() {
    Memo1.setText(Wish);
    // The caret goes behind the last character, measured on the text the memo now holds.
    Memo1.setSelStart(int(Memo1.text().size()));
}
