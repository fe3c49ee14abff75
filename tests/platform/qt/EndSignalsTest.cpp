#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>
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

namespace {

// The status of a child that catches the end signals, marks the end as under way and then does
// `then`.
int statusOfAnEndThat(const std::function<void()>& then) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (!plat::qt::EndSignals::catchEarly()) ::_exit(100);
        plat::qt::EndSignals::ending();
        then();
        ::_exit(101);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

}  // namespace

// Once the end is under way, a further end signal is the signal's own end, at once.
TEST(EndSignals, ASecondEndSignalDuringTheEndEndsAtOnce) {
    for (const int s : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(s);
        const int status = statusOfAnEndThat([s] {
            std::raise(s);
            ::sleep(30);
        });
        EXPECT_TRUE(WIFSIGNALED(status));
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), s);
        }
    }
}

// An end that hangs (a save on a disk that never answers) is cut short after its bound.
TEST(EndSignals, AnEndThatHangsIsCutShortAfterItsBound) {
    const auto started = std::chrono::steady_clock::now();
    const int status = statusOfAnEndThat([] {
        for (;;) ::pause();
    });
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_GE(took, std::chrono::seconds(plat::qt::EndSignals::EndBoundSeconds) - std::chrono::milliseconds(50));
    EXPECT_LT(took, std::chrono::seconds(plat::qt::EndSignals::EndBoundSeconds + 2));
}
