/*
 * Checks the form's record of which of its nine cards have been seen: reading it from text,
 * writing it back, marking, clearing and undoing a draw. Marks and their count are separate, so
 * the tests call CountSeenCards after changing marks and before reading seenCount() or AllSeen.
 */
#include "fixtures/FormFixture.h"

using History = FormTest;

TEST_F(History, SeenTextReadsPositionByPositionAndWritesNineCharacters) {
    const struct { const char* stored; const char* seen; const char* written; } cases[] = {
        {"l.l", "101000000", "l.l......"},
        {"L.l", "001000000", "..l......"},  // only the lower-case letter counts
        {"lllllllllll", "111111111", "lllllllll"},
        {"", "000000000", "........."},
        {"x l.", "001000000", "..l......"},
        {".l.l.l.l.", "010101010", ".l.l.l.l."},
    };
    for (const auto& c : cases) {
        // One form serves all rows, so each reading must also clear older marks: the empty text
        // comes after nine seen cards and has to leave none.
        f().SeenCardsFromString(c.stored);
        std::string seen;
        for (int k = 1; k <= CardCount; ++k) seen += f().History.seen(k) ? '1' : '0';
        EXPECT_EQ(seen, c.seen) << '"' << c.stored << '"';
        std::string written;
        f().SeenCardsToString(written);
        EXPECT_EQ(written, c.written) << '"' << c.stored << '"';
    }
}

TEST_F(History, MarkingCardZeroMeansEveryCardOrNone) {
    f().MarkCardSeen(0, false);
    f().CountSeenCards();
    EXPECT_EQ(f().History.seenCount(), 0);
    f().MarkCardSeen(0, true);
    EXPECT_EQ(f().History.seenCount(), 0);  // counted only when asked
    f().CountSeenCards();
    EXPECT_EQ(f().History.seenCount(), 9);
    EXPECT_TRUE(f().AllSeen);
    f().MarkCardUnseen(4, false);
    f().CountSeenCards();
    EXPECT_EQ(f().History.seenCount(), 8);
    EXPECT_FALSE(f().AllSeen);
    f().MarkCardUnseen(0, true);
    f().CountSeenCards();
    EXPECT_EQ(f().History.seenCount(), 0);
}

TEST_F(History, FortuneMarksTheCardAndUndoMarksNothing) {
    DrawRandom(2);
    StepUntilIdle();
    DrawRandom(3);
    StepUntilIdle();
    // Clears what the draws may have set, so that the checks after the undo show whether the undo
    // itself sets the mark or the flag.
    f().MarkCardUnseen(2, false);
    f().FortuneTold = false;
    f().CardUndoClick();
    StepUntilIdle();
    EXPECT_EQ(f().CurrentCard, 2);
    EXPECT_FALSE(f().History.seen(2));
    EXPECT_FALSE(f().FortuneTold);
    EXPECT_EQ(Utf8(f().LabelTittle.caption()), "？？？");
}
