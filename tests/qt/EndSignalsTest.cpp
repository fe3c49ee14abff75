#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include <QCoreApplication>

#include "platform/qt/EndSignals.h"

namespace {

// Runs the event loop until done() holds, for at most five seconds.
bool Settle(const std::function<bool()>& done) {
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > bound) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace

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
