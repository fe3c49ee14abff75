#pragma once
#include <array>
#include <cstddef>
#include <string>

#include "app/Layout.h"

// The cards met, kept across runs as the text of the settings key CardOK, and the last fortune
// that the settings file keeps to come back to.
class TCardHistory {
public:
    // Card 1 .. CardCount; any other number is an error.
    bool seen(int card) const { return Seen.at(std::size_t(card)); }
    // Card 0 with `all` sets every card; card 0 without it none.
    void mark(int card, bool all, bool seen);
    // As last counted.
    int seenCount() const { return SeenCount; }
    void countSeen();
    // One letter a card, "l" seen and "." not.
    std::string toString() const;
    // A card beyond the text, or with any other letter, is unseen.
    void fromString(const std::string& text);

    // The last fortune as read; a card outside 0 .. CardCount is card 0.
    void keepLastFortune(int card, bool indexMode, int starX, int starY);
    int resumeCard() const { return ResumeCard; }
    bool resumeIndexMode() const { return ResumeIndexMode; }
    int savedStarX() const { return SavedStarX; }
    int savedStarY() const { return SavedStarY; }

private:
    std::array<bool, CardCount + 1> Seen{};  // [1..CardCount]
    int SeenCount = 0;
    int ResumeCard = 0;
    bool ResumeIndexMode = false;
    int SavedStarX = 0, SavedStarY = 0;
};
