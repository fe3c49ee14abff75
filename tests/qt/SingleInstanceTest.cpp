/*
 * Runs plat::qt::SingleInstance over a real Unix socket in a temporary runtime folder, with
 * clients living in the same process. SetUp points XDG_RUNTIME_DIR at that folder before any copy
 * is built, then notes the open descriptors. Since both ends of a connection belong to this
 * process, the descriptor count tells when a client has been accepted (two more) and when it has
 * been let go (back to the idle count). Raises are counted by the callback given to listen, which
 * needs the event loop to run, so the tests wait with Settle.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "Settle.h"
#include "platform/qt/SingleInstance.h"

namespace {

// Lists this process's open descriptors from the names in /proc/self/fd.
std::vector<int> OpenFds() {
    std::vector<int> fds;
    DIR* dir = opendir("/proc/self/fd");
    // The entries "." and ".." are skipped, as std::stoi would throw on them.
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') fds.push_back(std::stoi(entry->d_name));
    // Reading the folder takes a descriptor of its own, which is in the list too. It is removed
    // before closedir, while dirfd can still name it.
    std::erase(fds, dirfd(dir));
    closedir(dir);
    return fds;
}

// A plain client, as another program could be.
class Client {
public:
    // Close-on-exec here as well, because the inheritance check below looks at every new
    // descriptor, the client's included.
    explicit Client(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // One byte less than the array, so the zeroed address always keeps its closing null.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Client() { close(); }
    bool connected() const { return connected_; }
    // Expects one write to take all the bytes; a short write fails the test instead of being
    // continued.
    void write(const std::string& bytes) { ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        // Forgotten once closed, so that the destructor does not close the number again after it
        // may have been given to something else.
        fd_ = -1;
    }

private:
    int fd_;
    bool connected_ = false;
};

// The first copy, listening in a private runtime folder of the test's own.
class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir runtime;
    QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    // Built from runtime, which therefore has to be declared above it.
    std::string socketPath = runtime.path().toStdString() + "/velmoracle.socket";
    std::vector<int> fdsBefore;
    std::unique_ptr<plat::qt::SingleInstance> first;
    int raises = 0;

    void SetUp() override {
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        // Lets the event loop open what it may need on its first run, so that this counts as open
        // before.
        QCoreApplication::processEvents();
        fdsBefore = OpenFds();
    }

    void TearDown() override {
        // The copy ends while the variable still names its own folder.
        first.reset();
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
    }

    // handedOver is asked first: only a copy that found no other running goes on to listen.
    void StartFirst() {
        first = std::make_unique<plat::qt::SingleInstance>();
        ASSERT_FALSE(first->handedOver());
        first->listen([this] { ++raises; });
    }

    std::size_t OpenCount() { return OpenFds().size(); }
};

TEST_F(SingleInstanceTest, OnlyAWholeRequestRaisesAndEveryConnectionIsClosedWhenItsClientGoes) {
    // Each string is a write of its own, and raises is how many calls the whole connection should
    // cause.
    struct Case {
        const char* name;
        std::vector<std::string> writes;
        int raises;
    };
    const Case cases[] = {
        {"a whole request", {"raise\n"}, 1},
        {"a request in two writes", {"ra", "ise\n"}, 1},
        {"a request cut short", {"rai"}, 0},
        {"a request without its end of line", {"raise"}, 0},
        {"another word", {"lower\n"}, 0},
        {"a request split after a long run of other bytes", {std::string(5000, 'x') + "ra", "ise\n"}, 1},
        {"nothing at all", {}, 0},
    };
    StartFirst();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        raises = 0;
        const std::size_t idle = OpenCount();
        Client client(socketPath);
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(Settle([&] { return OpenCount() == idle + 2; }));  // taken by the first copy
        // The loop runs after each write so that the listener can read the pieces apart. "ra" and
        // "ise\n" then test that a request is put together across reads.
        for (const std::string& bytes : c.writes) {
            client.write(bytes);
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        client.close();
        ASSERT_TRUE(Settle([&] { return OpenCount() == idle; })) << "the connection was kept open";
        // Looked at only after the connection is gone, so a raise caused by the client's closing
        // would be counted too.
        EXPECT_EQ(raises, c.raises);
    }
}

TEST_F(SingleInstanceTest, AClientThatSaysNothingHoldsUpNoOther) {
    StartFirst();
    const std::size_t idle = OpenCount();
    Client silent(socketPath);
    // Makes sure the silent client has been taken before the next one comes.
    ASSERT_TRUE(Settle([&] { return OpenCount() == idle + 2; }));
    Client asking(socketPath);
    asking.write("raise\n");
    EXPECT_TRUE(Settle([&] { return raises == 1; }));
    // The long silence has not cost the first client its turn: its request still counts.
    silent.write("raise\n");
    EXPECT_TRUE(Settle([&] { return raises == 2; }));
}

// The raise is handed to the event loop: the window may only be touched from there.
TEST_F(SingleInstanceTest, ARaiseIsCalledOnTheEventLoopsThread) {
    // Not StartFirst, since this callback has to note its thread as well.
    first = std::make_unique<plat::qt::SingleInstance>();
    ASSERT_FALSE(first->handedOver());
    std::thread::id calledOn;
    first->listen([&] {
        calledOn = std::this_thread::get_id();
        ++raises;
    });
    Client client(socketPath);
    client.write("raise\n");
    ASSERT_TRUE(Settle([&] { return raises == 1; }));
    EXPECT_EQ(calledOn, std::this_thread::get_id());
}

TEST_F(SingleInstanceTest, ALaterStartHandsOverThroughASocketOnlyTheUserCanUse) {
    // Both left behind by a copy that ended without cleaning up.
    std::ofstream(socketPath) << "left behind";
    std::ofstream(runtime.path().toStdString() + "/velmoracle.lock") << "4242\nvelmoracle\nhost\n";
    // Passes only if neither leftover is mistaken for a running copy, as StartFirst requires that
    // nothing was handed over.
    StartFirst();
    struct stat st {};
    // lstat does not follow links, so the name itself must now be a socket, no longer the plain
    // file.
    ASSERT_EQ(lstat(socketPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Hands over in its constructor; the raise is seen once the event loop runs.
    plat::qt::SingleInstance second;
    EXPECT_TRUE(second.handedOver());
    EXPECT_TRUE(Settle([&] { return raises == 1; }));

    // Programs started from here (the browser, the wallpaper setter) inherit none of it.
    Client silent(socketPath);
    // The second copy still exists here but adds nothing to these four.
    ASSERT_TRUE(Settle([&] { return OpenFds().size() == fdsBefore.size() + 4; }));  // lock, listener, both ends
    for (int fd : OpenFds()) {
        if (std::find(fdsBefore.begin(), fdsBefore.end(), fd) != fdsBefore.end()) continue;
        EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC) << "descriptor " << fd;
    }

    // The first copy ends with a client still connected, and the socket's name must go all the
    // same.
    first.reset();
    EXPECT_NE(access(socketPath.c_str(), F_OK), 0) << "the socket outlived its copy";
}

}  // namespace
