/*
 * Runs real shell commands through SpawnRunner to check what run reports, how start detaches a
 * program, and how DesktopBrowser uses both. Programs that outlive the call report back through
 * files in a TempFolder, which awaitFile polls. Most tests end with noChildLeft, so a process that
 * was started but not reaped shows up. The browser test also redirects the environment with
 * ScopedEnv, so that xdg-mime reads and writes its settings in the temporary folder.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <map>
#include <optional>
#include <thread>

#include "TempFolder.h"
#include "platform/DesktopBrowser.h"
#include "platform/Processes.h"

namespace {

using Args = std::vector<std::string>;

// Waits up to five seconds for a file that a started program writes.
std::string awaitFile(const std::string& path) {
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The file exists from the moment it is opened, so its writer gets a little longer to fill it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return TempFolder::read(path);
}

// ECHILD means that this process has no children whatever. A running child would make waitpid
// return 0, and a finished one its pid, so either gives false.
bool noChildLeft() { return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

// Changes environment variables for one scope and puts them back at its end, unsetting those that
// were not set before.
class ScopedEnv {
public:
    void set(const std::string& name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name.c_str());
        // The old value is copied before put can invalidate getenv's pointer. emplace keeps an
        // entry that is already there, so a variable set twice still returns to its first value.
        saved_.emplace(name, old ? std::optional<std::string>(old) : std::nullopt);
        put(name, value);
    }
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) put(name, value);
    }

private:
    static void put(const std::string& name, const std::optional<std::string>& v) {
        if (v) setenv(name.c_str(), v->c_str(), 1);
        else unsetenv(name.c_str());
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace

TEST(SpawnRunner, RunPassesArgumentsVerbatimAndReportsTheExit) {
    plat::SpawnRunner runner;
    struct Case { Args args; bool ok; std::string output; };
    // printf repeats its format for each argument, so the five arguments give five bars, the last
    // one for the empty string. A shell in between would have expanded $HOME and * and run the
    // echo. A non-zero exit, a signal, a program that is not found and an empty argument list all
    // give ok false.
    const Case cases[] = {
        {{"printf", "%s|", "a b", "$HOME", "*", "; echo no", ""}, true, "a b|$HOME|*|; echo no||"},
        {{"sh", "-c", "echo out; echo err >&2; exit 3"}, false, "out\n"},
        {{"sh", "-c", "kill -TERM $$"}, false, ""},
        {{"sh", "-c", "read x; echo \"[$x]\""}, true, "[]\n"},  // stdin is empty
        {{"velmoracle-no-such-program"}, false, ""},
        {{}, false, ""},
    };
    // A helper's errors go to the program's own stderr, not into its output.
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        const plat::ProcessRunner::Result r = runner.run(c.args);
        EXPECT_EQ(r.ok, c.ok) << (c.args.empty() ? "" : c.args.back());
        EXPECT_EQ(r.output, c.output);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "err\n");
    EXPECT_TRUE(noChildLeft());
}

TEST(SpawnRunner, RunStopsAtTheLimitAndWhenAHelperKeepsTheOutputOpen) {
    plat::SpawnRunner runner(std::chrono::milliseconds(300));
    // exec turns the shell into the sleep, so one process holds the output. What it wrote before
    // the limit is still returned.
    const plat::ProcessRunner::Result slow = runner.run({"sh", "-c", "echo early; exec sleep 30"});
    EXPECT_FALSE(slow.ok);
    EXPECT_EQ(slow.output, "early\n");

    // Waiting for the end of the output would run into the limit and fail.
    plat::SpawnRunner patient(std::chrono::seconds(5));
    // The background sleep inherits the output and holds it open for 20 seconds, past the limit of
    // 5, so run has to go by the shell's own exit.
    const plat::ProcessRunner::Result r = patient.run({"sh", "-c", "echo done; sleep 20 & exit 0"});
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.output, "done\n");
    EXPECT_TRUE(noChildLeft());
}

TEST(SpawnRunner, StartedProgramIsDetachedAndNotWaitedFor) {
    TempFolder t;
    plat::SpawnRunner runner;
    const std::string pidFile = t / "pid";
    // The pid is written under another name and then moved, so the awaited file appears complete.
    // exec keeps the pid, so $$ also names the sleep.
    ASSERT_TRUE(runner.start({"sh", "-c", "echo $$ > \"$1.tmp\"; mv \"$1.tmp\" \"$1\"; exec sleep 30", "sh", pidFile}));
    const pid_t pid = std::stoi(awaitFile(pidFile));
    // Signal 0 is not delivered; it only tests that the process exists.
    EXPECT_EQ(kill(pid, 0), 0) << "still running when start returned";
    EXPECT_NE(getsid(pid), getsid(0));
    EXPECT_TRUE(noChildLeft()) << "neither the program nor a helper is our child";
    kill(pid, SIGKILL);

    EXPECT_FALSE(runner.start({"velmoracle-no-such-program"}));
    // write leaves the file without execute permission, so start has to report a failed exec as
    // well as a missing program.
    EXPECT_FALSE(runner.start({t.write("not-executable", "#!/bin/sh\n")}));
    EXPECT_FALSE(runner.start({}));
    EXPECT_TRUE(noChildLeft());
}

// The whole way on this machine: xdg-mime names a recording stand-in, which is started with
// the address.
TEST(SpawnRunner, DesktopBrowserStartsTheProgramXdgMimeNames) {
    if (access("/usr/bin/xdg-mime", X_OK) != 0) GTEST_SKIP() << "xdg-utils is not installed";
    TempFolder t;
    // Declared after the folder, so the variables are restored before the folder goes.
    ScopedEnv env;
    env.set("HOME", t / "home");
    env.set("XDG_CONFIG_HOME", t / "config");
    env.set("XDG_DATA_HOME", t / "data");
    env.set("XDG_DATA_DIRS", t / "none");
    // With no desktop named, xdg-mime uses its generic handling instead of a desktop's own tools.
    for (const char* v : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        env.set(v, std::nullopt);
    // The script writes its arguments one to a line into a file beside itself, named after $0.
    // That shows whether the address arrived as one argument in spite of its ? and &.
    const std::string recorder = t.write("bin/record-page", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n");
    std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
    t.write("data/applications/velmoracle-test-recorder.desktop",
            "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + recorder + " --page %u\n");
    plat::SpawnRunner runner;
    ASSERT_TRUE(runner.run({"xdg-mime", "default", "velmoracle-test-recorder.desktop", "x-scheme-handler/https"}).ok);

    plat::DesktopBrowser browser(runner);
    const plat::BrowserCommand command = browser.findBrowser();
    ASSERT_FALSE(command.empty());
    EXPECT_EQ(command.args[0], recorder);
    browser.launch(command, "https://example.org/artist?a=1&b=2");
    EXPECT_EQ(awaitFile(recorder + ".args"), "--page\nhttps://example.org/artist?a=1&b=2\n");
    EXPECT_TRUE(noChildLeft());
}
