/*
 * Turns the typed wish and a slowly changing Fate into a card number, and keeps the current card
 * together with the one before it.
 */
#include "app/MainUnit.h"

int TQuorixFM::CardFromWish() const {
    const std::string& wish = Memo1.text();
    const int length = int(wish.size());
    if (length == 0) return 0;
    int p = length % 100;
    int s = Fate + WishTable[std::size_t(p)];
    for (const char ch : wish) {
        const int c = static_cast<unsigned char>(ch);
        // The next table index depends on the characters already read, so the same letters in
        // another order can give another card.
        p = (p + c + length) % 100;
        s += WishTable[std::size_t(p)] + c % 100;
    }
    return s % CardCount + 1;
}

void TQuorixFM::UpdateFate() {
    // The double remainder also brings a negative Fate into 0 to CardCount - 1; with 100 cards, -3
    // becomes 97.
    Fate = ((Fate % CardCount) + CardCount) % CardCount;
    const plat::Date today = p_.clock.today();
    const int days = today - OldDate;
    bool drawAnew = days >= 31;
    if (days >= 12 && days < 31) drawAnew = p_.random.random(12) == 0 && MemDate != today;
    if (drawAnew) {
        OldDate = today;
        Fate = p_.random.random(CardCount);
    }
}

int TQuorixFM::RandomCard() {
    if (p_.random.random(8) == 0) p_.random.randomize();
    return p_.random.random(CardCount) + 1;
}

void TQuorixFM::SetCurrentCard(int card) {
    // Choosing the same card again must not overwrite PreviousCard, or undo would have nothing to
    // go back to.
    if (CurrentCard != 0 && card != CurrentCard) PreviousCard = CurrentCard;
    CurrentCard = card;
}
