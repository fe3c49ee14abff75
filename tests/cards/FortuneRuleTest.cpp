#include "fixtures/FormFixture.h"

using FortuneRule = FormTest;

TEST_F(FortuneRule, WishAndFateGiveTheirCard) {
    const struct { const char* wish; int fate; int card; } cases[] = {
        {"abc", 0, 9}, {"A", 0, 9}, {"a", 0, 7}, {"恋", 0, 5}, {"abc", 1, 1}, {"abc", 8, 8}, {"", 0, 0}, {"", 5, 0},
    };
    for (const auto& c : cases) {
        f().Fate = c.fate;
        f().Memo1.setText(plat::utf8ToSjis(c.wish));
        EXPECT_EQ(f().CardFromWish(), c.card) << c.wish << " fate " << c.fate;
    }
}

// Between them these wishes read every cell of the wish table, each cell in at least one wish
// a number of times that is not a multiple of three, so a wrong cell changes some card mod 9.
// The cards were worked out from the rule and the table as written, apart from the code.
TEST_F(FortuneRule, WishesThatReadEveryCellOfTheTable) {
    const struct { const char* wish; int fate; int card; } cases[] = {
        {"wish letter night letter home autumn river friend", 0, 7},
        {"school spring summer tea letter dog rose sky", 3, 7},
        {"rain luck tea cat money rose snow moon", 5, 8},
        {"spring garden friend summer wish", 8, 1},
        {"spring smile autumn", 2, 4},
    };
    for (const auto& c : cases) {
        f().Fate = c.fate;
        f().Memo1.setText(c.wish);
        EXPECT_EQ(f().CardFromWish(), c.card) << c.wish << " fate " << c.fate;
    }
}

TEST_F(FortuneRule, CountsShiftJisBytes) {
    // 恋 is the two bytes 0x97 0xF6; read as one UTF-8 sequence it would give another card.
    f().Memo1.setText("\x97\xF6");
    EXPECT_EQ(f().CardFromWish(), 5);
    f().Memo1.setText("恋");
    EXPECT_NE(f().CardFromWish(), 5);
}

TEST_F(FortuneRule, FateIsBroughtIntoRange) {
    const struct { int stored, fate; } cases[] = {{12, 3}, {-5, 4}, {8, 8}, {9, 0}};
    for (const auto& c : cases) {
        f().Fate = c.stored;
        f().OldDate = f().MemDate = fakes.clock.day;
        f().UpdateFate();
        EXPECT_EQ(f().Fate, c.fate) << c.stored;
    }
}

TEST_F(FortuneRule, NewFateOnlyAfterItsDays) {
    const int today = fakes.clock.day;
    const struct {
        int daysAgo;
        bool ranToday;
        int roll;  // Random(12) where it is asked
        bool newFate;
    } cases[] = {
        {31, false, 5, true}, {40, true, 5, true}, {30, false, 0, true}, {12, false, 0, true},
        {30, false, 1, false}, {20, true, 0, false}, {11, false, 0, false}, {0, false, 0, false},
        {-3, false, 0, false},
    };
    for (const auto& c : cases) {
        f().Fate = 2;
        f().OldDate = today - c.daysAgo;
        f().MemDate = c.ranToday ? today : today - 1;
        fakes.random.ints.clear();
        if (c.daysAgo >= 12 && c.daysAgo < 31) fakes.random.ints.push_back(c.roll);
        fakes.random.ints.push_back(7);  // the new fate
        f().UpdateFate();
        EXPECT_EQ(f().Fate, c.newFate ? 7 : 2) << c.daysAgo << " days";
        EXPECT_EQ(f().OldDate, c.newFate ? today : today - c.daysAgo) << c.daysAgo << " days";
    }
}

TEST_F(FortuneRule, RandomDrawNeverGivesTheIntroduction) {
    std::array<int, CardCount + 2> drawn{};
    for (int i = 0; i < 2000; ++i) {
        const int card = f().RandomCard();
        ASSERT_GE(card, 1);
        ASSERT_LE(card, CardCount);
        ++drawn[std::size_t(card)];
    }
    for (int card = 1; card <= CardCount; ++card) EXPECT_GT(drawn[std::size_t(card)], 150) << card;
}

TEST_F(FortuneRule, RandomDrawReseedsNowAndThen) {
    fakes.random.ints = {0, 8, 3, 2};
    EXPECT_EQ(f().RandomCard(), 9);
    EXPECT_EQ(fakes.random.reseeds, 2);  // once at start-up, once here
    EXPECT_EQ(f().RandomCard(), 3);
    EXPECT_EQ(fakes.random.reseeds, 2);
}

TEST_F(FortuneRule, PreviousCardKeepsTheLastOtherCard) {
    const struct { int from, to, previousBefore, previousAfter; } cases[] = {
        {0, 4, 0, 0}, {4, 7, 0, 4}, {7, 7, 4, 4}, {7, 0, 4, 7}, {0, 3, 7, 7},
    };
    for (const auto& c : cases) {
        f().CurrentCard = c.from;
        f().PreviousCard = c.previousBefore;
        f().SetCurrentCard(c.to);
        EXPECT_EQ(f().CurrentCard, c.to);
        EXPECT_EQ(f().PreviousCard, c.previousAfter) << c.from << " -> " << c.to;
    }
}
