// GIO's own lookup and start, on a desktop of the test's own: private XDG folders, a private
// session bus, and recording stand-ins for the programs GIO starts. One process, set up once:
// GIO reads the folders when first asked.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "fixtures/FakeRunner.h"
#include "fixtures/TempFolder.h"
#include "platform/desktop/DesktopBrowser.h"
#include "platform/gio/GioApplications.h"

namespace {

// The space and the Japanese letters show whether the address arrives as one argument with its
// bytes unchanged; the tests look for exactly this text.
const std::string page = "https://example.org/a b?c=日本";

// Null until SetUp has run, so every helper below that builds a path from it works only from then
// on.
TempFolder* desk = nullptr;
// Zero means that no such process was started; TearDown relies on this.
pid_t bus = 0, monitor = 0;

void script(const std::string& rel, const std::string& body) {
    chmod(desk->write(rel, "#!/bin/sh\n" + body).c_str(), 0755);
}

// A recording stand-in: one line per argument, then an empty line.
std::string recorder(const std::string& record) {
    // Appends, so several starts would add up in one record. The arguments "run" and "@@u" give
    // "run\n@@u\n\n"; a start without arguments gives "\n", which still differs from never being
    // started. The path stands in single quotes for the shell and so must not contain one.
    return "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + *desk / record + "'; done; echo >> '" + *desk / record + "'\n";
}

// The lines a shell command prints.
std::vector<std::string> linesOf(const std::string& command) {
    // The result has at least two entries, padded with empty ones, so callers can index 0 and 1
    // even when the command fails or prints nothing. A line of 1024 bytes or more would come back
    // in pieces.
    std::vector<std::string> lines;
    FILE* out = popen(command.c_str(), "r");
    char line[1024];
    while (out && fgets(line, sizeof line, out)) {
        lines.emplace_back(line);
        if (lines.back().ends_with('\n')) lines.back().pop_back();
    }
    if (out) pclose(out);
    lines.resize(std::max<std::size_t>(lines.size(), 2));
    return lines;
}

// Polls every 20 ms and returns false once 20 seconds have passed. The condition is asked at least
// once, and what it captured keeps the values of its last call.
bool waitFor(const std::function<bool()>& ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The order in SetUp matters: the files come first, then the bus that reads its configuration,
// then the environment, all before a test makes GIO look at any of it.
struct PrivateDesktop : testing::Environment {
    void SetUp() override {
        desk = new TempFolder;
        desk->write("data/applications/org.example.Browser.desktop",
                    "[Desktop Entry]\nType=Application\nName=Flatpak browser\n"
                    "Exec=flatpak run --branch=stable --arch=x86_64 --command=x org.example.Browser @@u %u @@\n");
        // The Exec line names a script that would leave exec-record behind. That record staying
        // empty is how the test knows the entry went over the bus.
        desk->write("data/applications/org.example.Bus.desktop",
                    "[Desktop Entry]\nType=Application\nName=Bus browser\nDBusActivatable=true\n"
                    "Exec=not-over-the-bus %u\n");
        // Each test picks its entry by type: https leads to the Flatpak entry, text/html to the
        // bus one.
        desk->write("config/mimeapps.list", "[Default Applications]\n"
                                            "x-scheme-handler/https=org.example.Browser.desktop\n"
                                            "text/html=org.example.Bus.desktop\n");
        script("bin/flatpak", recorder("flatpak-record"));
        script("bin/not-over-the-bus", recorder("exec-record"));
        // This script notes its arguments and ends without taking the bus name, so nobody handles
        // the Open call; the test reads that call from the monitor's output.
        script("bus-started", recorder("bus-record"));
        desk->write("services/org.example.Bus.service",
                    "[D-BUS Service]\nName=org.example.Bus\nExec=" + *desk / "bus-started" + "\n");
        // GSettings' store, dconf, whose writer comes up a second late, as on a busy desktop.
        script("dconf-writer", "sleep 1\nexec env XDG_CONFIG_HOME='" + *desk / "config" + "' XDG_RUNTIME_DIR='" +
                                   *desk / "run" + "' XDG_CACHE_HOME='" + *desk / "cache" +
                                   "' /usr/libexec/dconf-service\n");
        // The writer gets its folders spelled out in its script because the bus is started before
        // the setenv calls below, and a program started by the bus inherits the bus's environment,
        // not the test's.
        desk->write("services/ca.desrt.dconf.service",
                    "[D-BUS Service]\nName=ca.desrt.dconf\nExec=" + *desk / "dconf-writer" + "\n");
        std::filesystem::create_directories(*desk / "run");
        chmod((*desk / "run").c_str(), 0700);
        // Only the test's own services folder is listed, so the bus cannot start services of the
        // real desktop. The eavesdrop rules let the monitor see calls addressed to others.
        desk->write("bus.conf",
                    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                    "<busconfig><type>session</type><listen>unix:dir=" + desk->path() + "</listen>"
                    "<servicedir>" + *desk / "services" + "</servicedir>"
                    "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                    "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        // The daemon prints its address first and its process number second. If it fails to start,
        // both entries are empty and bus stays 0.
        const std::vector<std::string> started =
            linesOf("dbus-daemon --config-file='" + *desk / "bus.conf" + "' --fork --print-address=1 --print-pid=1");
        const std::string& address = started[0];
        bus = std::atoi(started[1].c_str());
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        // The monitor's output must go to the file: if it kept the pipe open, linesOf would wait
        // for the monitor to end. The shell prints only the number of the background process.
        monitor = std::atoi(
            linesOf("dbus-monitor --address '" + address + "' > '" + *desk / "monitor" + "' 2>&1 & echo $!")[0].c_str());
        setenv("XDG_DATA_HOME", (*desk / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (*desk / "config").c_str(), 1);
        // A folder that is never created hides the system's own entries. An empty value would not
        // do, since it stands for the standard folders.
        setenv("XDG_DATA_DIRS", (*desk / "none").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (*desk / "none").c_str(), 1);
        setenv("PATH", (*desk / "bin:" + std::getenv("PATH")).c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (*desk / "run").c_str(), 1);
        setenv("XDG_CACHE_HOME", (*desk / "cache").c_str(), 1);
        setenv("GSETTINGS_BACKEND", "dconf", 1);
        setenv("GSETTINGS_SCHEMA_DIR", "/usr/share/glib-2.0/schemas", 1);  // gsettings-desktop-schemas
        // The monitor has to be on the bus before a test sends anything, or the call would be
        // missing from its file.
        waitFor([] { return TempFolder::read(*desk / "monitor").find("NameAcquired") != std::string::npos; });
    }
    void TearDown() override {
        // The check for zero is needed: kill with 0 would signal the test's whole process group.
        // The folder is deleted last, as it holds the bus's socket and the monitor's output.
        if (monitor > 0) kill(monitor, SIGTERM);
        if (bus > 0) kill(bus, SIGTERM);
        delete desk;
    }
};

// Runs during static initialization, before the tests start; googletest owns the object and
// deletes it.
const auto* const privateDesktop = testing::AddGlobalTestEnvironment(new PrivateDesktop);

// Returns an empty string when time runs out, so the caller's comparison fails and shows it.
std::string waitForRecord(const std::string& name) {
    std::string record;
    waitFor([&] { return !(record = TempFolder::read(*desk / name)).empty(); });
    return record;
}

}  // namespace

// A Flatpak's entry: GIO fills in %u and leaves the wrapper's own markers to it.
TEST(GioApplications, AFlatpaksBrowserGetsTheAddressBetweenItsMarkers) {
    plat::gio::GioApplications apps;
    FakeRunner runner;
    plat::DesktopBrowser browser(apps, runner);
    browser.open(page);
    EXPECT_EQ(waitForRecord("flatpak-record"),
              "run\n--branch=stable\n--arch=x86_64\n--command=x\norg.example.Browser\n@@u\n" + page + "\n@@\n\n");
    // The address went out through GIO, so the runner had nothing to start.
    EXPECT_TRUE(runner.started.empty());
}

// A D-Bus-activated entry is started by the bus and asked to open the address there.
TEST(GioApplications, ADBusActivatedBrowserIsStartedByTheBusAndToldTheAddress) {
    plat::gio::GioApplications apps;
    const plat::Applications::App app = apps.defaultFor("text/html");
    ASSERT_TRUE(app);
    EXPECT_TRUE(apps.launch(app, page));
    EXPECT_EQ(waitForRecord("bus-record"), "\n") << "started with no arguments";
    std::string seen;
    // The address is searched for from the Open call onwards, so an earlier mention does not
    // count. The launch may return before the call shows up in the file, hence the wait.
    EXPECT_TRUE(waitFor([&] {
        seen = TempFolder::read(*desk / "monitor");
        const std::size_t open = seen.find("member=Open");
        return open != std::string::npos && seen.find(page, open) != std::string::npos;
    })) << seen;
    EXPECT_NE(seen.find("destination=org.example.Bus"), std::string::npos) << seen;
    EXPECT_TRUE(TempFolder::read(*desk / "exec-record").empty());
}

TEST(GioApplications, ATypeWithNoDefaultHasNoApplication) {
    plat::gio::GioApplications apps;
    EXPECT_FALSE(apps.defaultFor("application/x-velmoracle-nothing"));
}

// The wallpaper's setting has reached the store when the write returns: another program, the
// desktop, reads it from there at once, also when the store's writer is slow to come.
TEST(GioSettings, AWriteHasReachedTheStoreWhenItReturns) {
    // Two different values, so that the second read cannot pass on what the first write left.
    for (const std::string uri : {"file:///home/a/Wall2006.bmp", "file:///home/a/./Wall2006.bmp"}) {
        SCOPED_TRACE(uri);
        ASSERT_TRUE(plat::gio::setSetting("org.gnome.desktop.background", "picture-uri", uri));
        // Read once without waiting, in a process of its own: a write still under way would show
        // the old value. The tool prints strings in single quotes.
        EXPECT_EQ(linesOf("gsettings get org.gnome.desktop.background picture-uri")[0], "'" + uri + "'");
    }
}
