/*
 * Keeps one seen flag per card and converts the flags to and from text. Changing flags leaves
 * SeenCount as it was until countSeen runs.
 */
#include "cards/CardHistory.h"

void TCardHistory::mark(int card, bool all, bool seen) {
    // A card above CardCount makes at() throw.
    if (card >= 1)
        Seen.at(std::size_t(card)) = seen;
    else if (all)
        for (int k = 1; k <= CardCount; ++k) Seen[std::size_t(k)] = seen;
}

void TCardHistory::countSeen() {
    SeenCount = 0;
    for (int k = 1; k <= CardCount; ++k)
        if (Seen[std::size_t(k)]) ++SeenCount;
}

std::string TCardHistory::toString() const {
    std::string text;
    for (int k = 1; k <= CardCount; ++k) text += Seen[std::size_t(k)] ? 'l' : '.';
    return text;
}

void TCardHistory::fromString(const std::string& text) {
    // Card k is character k - 1: "l.l" marks cards 1 and 3 and clears the rest.
    for (int k = 1; k <= CardCount; ++k)
        Seen[std::size_t(k)] = std::size_t(k) <= text.size() && text[std::size_t(k - 1)] == 'l';
}

void TCardHistory::keepLastFortune(int card, bool indexMode, int starX, int starY) {
    ResumeCard = card < 0 || card > CardCount ? 0 : card;
    ResumeIndexMode = indexMode;
    SavedStarX = starX;
    SavedStarY = starY;
}
