#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Components.h"
#include "platform/desktop/SystemServices.h"
#include "fixtures/Fakes.h"

TEST(Dates, KnownDays) {
    struct Case { int y, m, d; plat::Date day; };
    // Day 0 is 30 December 1899 and earlier days are negative. 1 January 1900 is day 2, and 31 +
    // 28 days later 1 March is day 61, so 1900 has no 29 February.
    for (const Case& c : {Case{1899, 12, 30, 0}, Case{1899, 12, 29, -1}, Case{1900, 1, 1, 2},
                          Case{1900, 3, 1, 61}, Case{2000, 2, 29, 36585}, Case{2012, 3, 9, 40977},
                          Case{2024, 12, 31, 45657}}) {
        EXPECT_EQ(plat::encodeDate(c.y, c.m, c.d), c.day) << c.y << "-" << c.m << "-" << c.d;
        int y = 0, m = 0, d = 0;
        plat::decodeDate(c.day, y, m, d);
        EXPECT_EQ((std::vector{y, m, d}), (std::vector{c.y, c.m, c.d})) << c.day;
    }
}

// The walk runs from late 1897 into 2119, across the century years 1900, 2000 and 2100. Each day
// must be the next in its month, the first of the next month, or 1 January after a December.
TEST(Dates, EveryDayRoundTripsAndFollowsTheDayBefore) {
    int py = 0, pm = 0, pd = 0;
    plat::decodeDate(-800, py, pm, pd);
    for (plat::Date day = -799; day < 80000; ++day) {
        int y = 0, m = 0, d = 0;
        plat::decodeDate(day, y, m, d);
        ASSERT_EQ(plat::encodeDate(y, m, d), day);
        const bool nextDay = y == py && m == pm && d == pd + 1;
        const bool nextMonth = ((y == py && m == pm + 1) || (y == py + 1 && m == 1 && pm == 12)) && d == 1;
        ASSERT_TRUE(nextDay || nextMonth) << y << "-" << m << "-" << d;
        py = y, pm = m, pd = d;
    }
}

TEST(SystemRandom, StaysInRange) {
    plat::SystemRandom r;
    std::vector<int> seen(7);
    for (int i = 0; i < 2000; ++i) {
        const int v = r.random(7);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 7);
        ++seen[std::size_t(v)];
        const double f = r.randomFloat();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
    }
    // With 2000 draws over seven values, a value that never came up would point to a wrong range
    // rather than to chance.
    for (int n : seen) EXPECT_GT(n, 0);
    EXPECT_EQ(r.random(1), 0);
}

TEST(Window, DrawCopiesAndInvalidatesTheClippedRectangle) {
    plat::fake::FakeWindow w;
    w.setClientSize(737, 584);
    plat::Bitmap src(10, 10);
    src.fill(0x0000FF);
    // Ten columns from 730 are cut at the width of 737, which leaves 7; ten rows from -2 lose the
    // two above the top, which leaves 8. The pixels checked below lie just inside and just outside
    // that rectangle.
    w.draw(730, -2, src, {0, 0, 10, 10});
    ASSERT_EQ(w.invalidated.size(), 1u);
    EXPECT_EQ(w.invalidated[0], (plat::Rect{730, 0, 7, 8}));
    EXPECT_EQ(w.canvas().pixel(736, 7), 0x0000FFu);
    EXPECT_EQ(w.canvas().pixel(736, 8), 0u);
    EXPECT_EQ(w.canvas().pixel(729, 0), 0u);

    // The first draw lies right of the window and the second takes its source from beyond the
    // 10-pixel bitmap. Nothing is left to copy, so nothing is invalidated.
    w.draw(800, 0, src, {0, 0, 10, 10});
    w.draw(0, 0, src, {20, 0, 5, 5});
    EXPECT_EQ(w.invalidated.size(), 1u);
}

namespace {

struct CountingPeer : plat::Peer {
    void changed() override { ++changes; }
    int changes = 0;
};

}  // namespace

TEST(Memo, SettingTextRaisesChangeOnlyWhenItDiffers) {
    plat::Memo memo;
    CountingPeer peer;
    memo.attach(&peer);
    std::vector<std::pair<std::string, int>> events;  // text and peer changes seen by the handler
    memo.onChange = [&] { events.emplace_back(memo.text(), peer.changes); };

    memo.setText("\x97\xF6");
    memo.setText("\x97\xF6");
    memo.setText("");
    // The counts fit one change for attaching the peer and one for each text that differs. As the
    // handler already sees them, the peer is told before onChange runs.
    EXPECT_EQ(events, (std::vector<std::pair<std::string, int>>{{"\x97\xF6", 2}, {"", 3}}));
}

TEST(Memo, UserEditStoresTextAndCaret) {
    plat::Memo memo;
    CountingPeer peer;
    memo.attach(&peer);
    int changes = 0;
    // Text, caret and peer must be up to date by the time the handler runs, since it may read
    // them.
    memo.onChange = [&] {
        ++changes;
        EXPECT_EQ(memo.text(), "ab");
        EXPECT_EQ(memo.selStart(), 1);
        EXPECT_EQ(peer.changes, 2);
    };
    memo.userEdited("ab", 1);
    EXPECT_EQ(changes, 1);
}
