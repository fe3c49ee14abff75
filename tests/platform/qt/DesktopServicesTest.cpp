/*
 * Runs small real programs through QtProcessRunner and checks both the results and the time taken.
 * run() waits for the program but ends it at a limit, here 300 milliseconds, while start() only
 * reports whether the program began and leaves it running. Files that the programs write show what
 * was still alive after the call.
 */
#include "platform/qt/DesktopServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "fixtures/TempFolder.h"
#include "Settle.h"

namespace {

using Clock = std::chrono::steady_clock;

// The runner is used from the wallpaper's worker, never from the event loop's thread.
bool RunBeside(plat::qt::QtProcessRunner& runner, std::vector<std::string> args) {
    return std::async(std::launch::async, [&] { return runner.run(args); }).get();
}

}  // namespace

TEST(QtProcessRunner, ARunEndsAtItsLimitWhateverTheProgramDoesWithItsOutput) {
    plat::qt::QtProcessRunner runner(std::chrono::milliseconds(300));
    const struct Case { const char* what; std::vector<std::string> args; bool ok; } cases[] = {
        {"exits 0", {"true"}, true},
        {"exits 1", {"false"}, false},
        {"not installed", {"velmoracle-no-such-program"}, false},
        {"never answers", {"sleep", "30"}, false},
        {"closes its output and stays", {"sh", "-c", "exec >&- 2>&- <&-; sleep 30"}, false},
        {"floods its output", {"sh", "-c", "yes"}, false},
    };
    TempFolder t;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = Clock::now();
        EXPECT_EQ(RunBeside(runner, c.args), c.ok);
        // Well above the limit of 300 milliseconds and well below the 30 second sleeps, so only a
        // run that waited for its program fails.
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    }
    // What the program left behind goes with it.
    const std::string mark = t / "left";
    // The background child would create the file after one second, long after the limit, so the
    // file appears only if that child outlived the run.
    EXPECT_FALSE(RunBeside(runner, {"sh", "-c", "(sleep 1; touch \"$1\") & sleep 30", "sh", mark}));
    EXPECT_FALSE(Settle([&] { return std::filesystem::exists(mark); })) << "the child it started lived on";
}

TEST(QtProcessRunner, AStartReturnsAtOnceAndTheProgramRunsOnItsOwn) {
    TempFolder t;
    const std::string mark = t / "started";
    plat::qt::QtProcessRunner runner;
    const auto start = Clock::now();
    // The "sh" after the script fills $0, so the next argument is $1. Its quotes and dollar sign
    // must arrive untouched.
    EXPECT_TRUE(runner.start({"sh", "-c", "sleep 0.2; echo \"$1\" > \"$2\"", "sh", "a 'b' $c", mark}));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    ASSERT_TRUE(Settle([&] { return TempFolder::read(mark) == "a 'b' $c\n"; }));
    EXPECT_FALSE(runner.start({"velmoracle-no-such-program"}));
}
