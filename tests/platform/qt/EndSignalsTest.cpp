#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "Settle.h"
#include "platform/qt/EndSignals.h"

// Every end signal, each time it comes, is one call on the event loop's thread, and the
// process goes on.
TEST(EndSignals, EachEndIsACallOnTheEventLoop) {
    int ends = 0;
    std::thread::id calledOn;
    plat::qt::EndSignals endSignals([&] {
        ++ends;
        calledOn = std::this_thread::get_id();
    });
    int expected = 0;
    for (int round = 0; round < 10; ++round) {
        for (const int s : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", signal " << s);
            ASSERT_EQ(std::raise(s), 0);
            ++expected;
            ASSERT_TRUE(Settle([&] { return ends == expected; }));
            EXPECT_EQ(calledOn, std::this_thread::get_id());
        }
    }
}
