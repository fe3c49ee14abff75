#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include "platform/desktop/SystemServices.h"
#include "fixtures/Fakes.h"
#include "platform/qt/Peers.h"

namespace {

// A timer of 10 ms whose handler says, as the form does, that nothing can happen for 55 ms.
struct Sleeper {
    plat::fake::FakeMessageBox messages;
    plat::qt::FormLink link{messages};
    plat::SystemClock clock;
    plat::Timer timer;
    std::vector<std::uint32_t> fired;

    Sleeper() {
        timer.setInterval(10);
        timer.onTimer = [this] {
            fired.push_back(clock.tickCount());
            timer.sleepUntil(fired.back() + 55);
        };
        link.start();
    }

    void RunFor(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

TEST(TimerPeer, SleepsThroughTheTicksBeforeTheDueOne) {
    Sleeper s;
    plat::qt::TimerPeer peer(s.timer, s.link, s.clock);
    s.RunFor(650);
    // A tick every 10 ms would be 65; one every 60 ms is 10 or 11.
    ASSERT_GE(s.fired.size(), 2u);
    EXPECT_LE(s.fired.size(), 11u);
    for (std::size_t i = 1; i < s.fired.size(); ++i) EXPECT_GE(s.fired[i] - s.fired[i - 1], 55u) << i;
}

TEST(TimerPeer, DisabledDeliversNothing) {
    Sleeper s;
    plat::qt::TimerPeer peer(s.timer, s.link, s.clock);
    s.RunFor(100);
    s.timer.setEnabled(false);
    const std::size_t before = s.fired.size();
    s.RunFor(150);
    EXPECT_EQ(s.fired.size(), before);
    EXPECT_GE(before, 1u);
}

}  // namespace
