#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "Settle.h"
#include "platform/qt/RaiseListener.h"
#include "platform/qt/SingleInstance.h"

namespace {

std::vector<int> OpenFds() {
    std::vector<int> fds;
    DIR* dir = opendir("/proc/self/fd");
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') fds.push_back(std::stoi(entry->d_name));
    std::erase(fds, dirfd(dir));
    closedir(dir);
    return fds;
}

// A plain client, as another program could be.
class Client {
public:
    explicit Client(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Client() { close(); }
    bool connected() const { return connected_; }
    void write(const std::string& bytes) {
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    // Writes until the other end takes no more for now; what it took.
    std::size_t flood(const std::string& bytes) {
        std::size_t sent = 0;
        for (ssize_t n; sent < bytes.size() &&
                        (n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT)) > 0;)
            sent += std::size_t(n);
        return sent;
    }
    void close() {
        if (fd_ >= 0) ::close(fd_);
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
    std::string socketPath = runtime.path().toStdString() + "/velmoracle.socket";
    std::vector<int> fdsBefore;
    std::unique_ptr<plat::qt::SingleInstance> first;
    int raises = 0;
    plat::RaiseRequest lastRequest;

    void SetUp() override {
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        QCoreApplication::processEvents();
        fdsBefore = OpenFds();
    }

    void TearDown() override {
        first.reset();
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
    }

    void StartFirst() {
        first = std::make_unique<plat::qt::SingleInstance>();
        ASSERT_FALSE(first->handedOver());
        first->listen([this](const plat::RaiseRequest& request) {
            ++raises;
            lastRequest = request;
        });
    }

    std::size_t OpenCount() { return OpenFds().size(); }
};

TEST_F(SingleInstanceTest, OnlyAWholeRequestRaisesAndEveryConnectionIsClosedWhenItsClientGoes) {
    struct Case {
        const char* name;
        std::vector<std::string> writes;
        int raises;
    };
    const Case cases[] = {
        {"a whole request", {"raise\n"}, 1},
        {"a request in two writes", {"ra", "ise time=5\n"}, 1},
        {"a request cut short", {"rai"}, 0},
        {"a request without its end of line", {"raise"}, 0},
        {"another word", {"lower\n"}, 0},
        {"a request split after a line of other bytes", {std::string(400, 'x') + "\nra", "ise\n"}, 1},
        {"requests beyond what a connection may send", {std::string(5000, 'x'), "raise\n"}, 0},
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
        for (const std::string& bytes : c.writes) {
            client.flood(bytes);  // the listener may have stopped reading
            RunRounds(5);
        }
        client.close();
        ASSERT_TRUE(Settle([&] { return OpenCount() == idle; })) << "the connection was kept open";
        EXPECT_EQ(raises, c.raises);
    }
}

TEST_F(SingleInstanceTest, AClientThatSaysNothingHoldsUpNoOther) {
    StartFirst();
    const std::size_t idle = OpenCount();
    Client silent(socketPath);
    ASSERT_TRUE(Settle([&] { return OpenCount() == idle + 2; }));
    Client asking(socketPath);
    asking.write("raise\n");
    EXPECT_TRUE(Settle([&] { return raises == 1; }));
    silent.write("raise\n");
    EXPECT_TRUE(Settle([&] { return raises == 2; }));
}

// The raise is handed to the event loop: the window may only be touched from there.
TEST_F(SingleInstanceTest, ARaiseIsCalledOnTheEventLoopsThread) {
    first = std::make_unique<plat::qt::SingleInstance>();
    ASSERT_FALSE(first->handedOver());
    std::thread::id calledOn;
    first->listen([&](const plat::RaiseRequest&) {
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
    StartFirst();
    struct stat st {};
    ASSERT_EQ(lstat(socketPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    plat::qt::SingleInstance second;
    EXPECT_TRUE(second.handedOver());
    EXPECT_TRUE(Settle([&] { return raises == 1; }));

    // Programs started from here (the browser, the wallpaper setter) inherit none of it.
    Client silent(socketPath);
    ASSERT_TRUE(Settle([&] { return OpenFds().size() == fdsBefore.size() + 7; }));  // both copies' folder and lock, listener, both ends
    for (int fd : OpenFds()) {
        if (std::find(fdsBefore.begin(), fdsBefore.end(), fd) != fdsBefore.end()) continue;
        EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC) << "descriptor " << fd;
    }

    first.reset();
    EXPECT_NE(access(socketPath.c_str(), F_OK), 0) << "the socket outlived its copy";
}

TEST_F(SingleInstanceTest, ManyRequestsComeToAFewRaisesWithTheLatest) {
    StartFirst();
    const std::size_t idle = OpenCount();
    {
        std::vector<std::unique_ptr<Client>> clients;
        for (int i = 0; i < 100; ++i) {
            clients.push_back(std::make_unique<Client>(socketPath));
            clients.back()->write("raise time=3\n");
        }
        // A megabyte of requests on one connection: only its first few kilobytes are read.
        Client flooding(socketPath);
        std::string flood;
        while (flood.size() < (1 << 20)) flood += "raise time=9\n";
        EXPECT_LT(flooding.flood(flood), flood.size()) << "the listener read a whole megabyte";
        // The event loop busy meanwhile, as with a long handler.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // Read once the loop is back, in a few rounds: a raise for each round, not for each request.
    ASSERT_TRUE(Settle([&] { return raises > 0 && OpenCount() == idle; })) << "a connection was kept open";
    RunRounds(10);
    EXPECT_LE(raises, 4);
    EXPECT_TRUE(lastRequest.time == 3 || lastRequest.time == 9) << lastRequest.time;
}

TEST_F(SingleInstanceTest, SilentConnectionsBeyondTheBoundMakeRoomForANewOne) {
    StartFirst();
    const std::size_t idle = OpenCount();
    constexpr std::size_t silent = plat::qt::RaiseListener::MaxConnections * 3;
    std::vector<std::unique_ptr<Client>> clients;
    for (std::size_t i = 0; i < silent; ++i) clients.push_back(std::make_unique<Client>(socketPath));
    Client asking(socketPath);
    asking.write("raise\n");
    EXPECT_TRUE(Settle([&] { return raises == 1; }));
    // The clients' own descriptors, and at most the bound of the listener's.
    EXPECT_LE(OpenCount(), idle + silent + 1 + plat::qt::RaiseListener::MaxConnections);
}

TEST_F(SingleInstanceTest, WithNoDescriptorLeftTheListenerRestsAndTakesConnectionsOnceOneIsFree) {
    StartFirst();
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // One descriptor left: the client's own. The listener cannot take its connection.
    rlimit exhausted = saved;
    exhausted.rlim_cur = OpenCount() + 1;
    const auto usedBefore = std::clock();
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &exhausted), 0);
    Client asking(socketPath);
    const bool connected = asking.connected();
    if (connected) asking.write("raise\n");
    // Half a second of nothing to be had: no connection can be taken meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double used = double(std::clock() - usedBefore) / CLOCKS_PER_SEC;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    ASSERT_TRUE(connected);
    // A listener trying to accept all the while would have used a core for the whole wait.
    EXPECT_LT(used, 0.25);
    EXPECT_TRUE(Settle([&] { return raises == 1; })) << "the listener did not take connections again";
}

// Each copy with the same surroundings; the first is the one copy, the second hands over to it.
class FolderChoiceTest : public SingleInstanceTest {
protected:
    QTemporaryDir tmp;
    QByteArray savedTmp = qgetenv("TMPDIR");

    void SetUp() override {
        SingleInstanceTest::SetUp();
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
    }
    void TearDown() override {
        SingleInstanceTest::TearDown();
        qputenv("TMPDIR", savedTmp);
        for (const std::string& top : deepIn) EXPECT_EQ(std::system(("rm -rf '" + top + "'").c_str()), 0);
    }
    // A folder whose path is `length` bytes long, in folders of 200 bytes.
    std::string DeepFolder(std::string path, std::size_t length) {
        deepIn.push_back(path + "/" + std::string(200, 'd'));
        while (path.size() + 201 < length) mkdir((path += "/" + std::string(200, 'd')).c_str(), 0700);
        mkdir((path += "/" + std::string(length - path.size() - 1, 'e')).c_str(), 0700);
        EXPECT_EQ(path.size(), length);
        return path;
    }
    std::vector<std::string> deepIn;  // removed by a tool that takes paths of any depth

    std::string tmpPath(const std::string& name) { return tmp.path().toStdString() + "/" + name; }
    std::string ownName() { return "velmoracle-" + std::to_string(getuid()); }

    void ExpectOneCopy() {
        first = std::make_unique<plat::qt::SingleInstance>();
        ASSERT_TRUE(first->unusable().isEmpty()) << first->unusable().toStdString();
        ASSERT_FALSE(first->handedOver());
        first->listen([this](const plat::RaiseRequest&) { ++raises; });
        plat::qt::SingleInstance second;
        EXPECT_TRUE(second.handedOver());
        EXPECT_TRUE(Settle([&] { return raises == 1; }));
    }
};

TEST_F(FolderChoiceTest, AFolderOfAnyLengthHoldsTheLockAndTheSocket) {
    const std::string path = DeepFolder(runtime.path().toStdString(), 4085);
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(path));
    ExpectOneCopy();
    EXPECT_TRUE(QDir(tmp.path()).isEmpty()) << "the runtime folder was passed over";
}

TEST_F(FolderChoiceTest, ATemporaryFolderTakenByAnotherUserIsPassedOverForOneOfOurOwn) {
    qunsetenv("XDG_RUNTIME_DIR");
    // The usual name, and the first in name order with a random part: someone else's, a link
    // to a folder of ours and a folder of ours open to all.
    ASSERT_EQ(mkdir(tmpPath(ownName()).c_str(), 0700), 0);
    ASSERT_EQ(chown(tmpPath(ownName()).c_str(), 65534, 65534), 0);
    ASSERT_EQ(mkdir(tmpPath(ownName() + "-0").c_str(), 0700), 0);
    ASSERT_EQ(chown(tmpPath(ownName() + "-0").c_str(), 65534, 65534), 0);
    ASSERT_EQ(symlink(runtime.path().toStdString().c_str(), tmpPath(ownName() + "-1").c_str()), 0);
    ASSERT_EQ(mkdir(tmpPath(ownName() + "-2").c_str(), 0755), 0);
    ExpectOneCopy();
    for (const char* planted : {"", "-0", "-2"}) {
        SCOPED_TRACE(planted);
        EXPECT_TRUE(QDir(QString::fromStdString(tmpPath(ownName() + planted))).isEmpty());
    }
    EXPECT_TRUE(QDir(runtime.path()).isEmpty()) << "the link was followed";
}

// A display of the test's own, so that the abstract name is not one another run of the tests
// or a copy of the program uses.
class AbstractNameTest : public FolderChoiceTest {
protected:
    QByteArray savedDisplay = qgetenv("DISPLAY");
    void SetUp() override {
        FolderChoiceTest::SetUp();
        qputenv("DISPLAY", QByteArray::fromStdString(":test-" + std::to_string(getpid())));
        qunsetenv("XDG_RUNTIME_DIR");
        // No name in it fits in a path.
        qputenv("TMPDIR", QByteArray::fromStdString(DeepFolder(tmp.path().toStdString(), 4090)));
    }
    void TearDown() override {
        qputenv("DISPLAY", savedDisplay);
        FolderChoiceTest::TearDown();
    }
    std::string name() { return std::string(1, '\0') + "velmoracle-" + std::to_string(getuid()) + "-" + qgetenv("DISPLAY").toStdString(); }

    // A process of another user that holds the name, or connects to it and asks; ended with the test.
    pid_t AsNobody(const std::function<void()>& act) {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        if (child == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(1);
            act();
            [[maybe_unused]] const ssize_t n = write(ready[1], "x", 1);
            pause();
            _exit(0);
        }
        close(ready[1]);
        char byte;
        EXPECT_EQ(read(ready[0], &byte, 1), 1) << "the other user's process could not do its part";
        close(ready[0]);
        children.push_back(child);
        return child;
    }
    // A child holds copies of the parent's descriptors, the listening socket too.
    void EndChildren() {
        for (const pid_t child : children) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        children.clear();
    }
    ~AbstractNameTest() override { EndChildren(); }
    std::vector<pid_t> children;
};

TEST_F(AbstractNameTest, WithNoFolderToBeHadAnAbstractNameOfTheUserAndDisplayKeepsOneCopy) {
    StartFirst();
    EXPECT_EQ(first->unusable(), QString());
    plat::qt::SingleInstance second;
    EXPECT_TRUE(second.handedOver());
    EXPECT_TRUE(Settle([&] { return raises == 1; }));
    {
        SCOPED_TRACE("another display has a copy of its own");
        qputenv("DISPLAY", ":other-" + QByteArray::number(getpid()));
        plat::qt::SingleInstance elsewhere;
        EXPECT_FALSE(elsewhere.handedOver());
    }
}

TEST_F(AbstractNameTest, AnotherUsersRequestIsNotTakenAndAnotherUsersNameIsNotAsked) {
    StartFirst();
    const std::string line = plat::requestLine({});
    const std::string abstract = name();
    AsNobody([&] {
        // A plain client, which does not care whose the listener is.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, abstract.data(), abstract.size());
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), socklen_t(offsetof(sockaddr_un, sun_path) + abstract.size())) != 0 ||
            send(fd, line.data(), line.size(), MSG_NOSIGNAL) != ssize_t(line.size()))
            _exit(2);
    });
    RunRounds(20);
    EXPECT_EQ(raises, 0) << "another user raised the window";
    first.reset();
    EndChildren();

    // A name taken by another user: nothing is sent there, and the copy says it cannot know.
    AsNobody([&] {
        static plat::qt::Fd held = plat::qt::listenAbstract(abstract);
        if (!held) _exit(2);
    });
    plat::qt::SingleInstance alone;
    EXPECT_FALSE(alone.handedOver());
    EXPECT_TRUE(alone.unusable().contains(QStringLiteral("/velmoracle-%1").arg(getuid()))) << alone.unusable().toStdString();
}

// A group or anyone else could plant a socket or take the lock in a folder they may write: only
// a folder of the user's own that no one else may enter holds them.
TEST_F(FolderChoiceTest, ARuntimeFolderOthersMayEnterIsPassedOver) {
    for (const mode_t mode : {0775, 0777, 0770, 0750, 0705, 0701, 0710, 0702, 0720}) {
        SCOPED_TRACE(testing::Message() << std::oct << mode);
        QTemporaryDir open;
        ASSERT_EQ(chmod(open.path().toLocal8Bit().constData(), mode), 0);
        qputenv("XDG_RUNTIME_DIR", open.path().toLocal8Bit());
        ExpectOneCopy();
        first.reset();
        EXPECT_TRUE(QDir(open.path()).isEmpty());
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(tmpPath(ownName() + "/velmoracle.lock"))));
    }
    QTemporaryDir own;
    chmod(own.path().toLocal8Bit().constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", own.path().toLocal8Bit());
    ExpectOneCopy();
    EXPECT_TRUE(QFileInfo::exists(own.path() + QStringLiteral("/velmoracle.lock")));
}

// A folder whose last inode went to the lock file takes no socket (here a folder holds the
// socket's name): the holder listens on the abstract name, and a later start finds it there
// rather than taking it for hung.
TEST_F(SingleInstanceTest, AFolderThatHoldsTheLockButNoSocketHasTheAbstractNameListen) {
    const QByteArray savedDisplay = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":socketless-" + QByteArray::number(getpid()));
    ASSERT_EQ(mkdir(socketPath.c_str(), 0700), 0);
    StartFirst();
    {
        plat::qt::SingleInstance second;
        EXPECT_TRUE(second.handedOver());
        EXPECT_FALSE(second.holderSilent());
    }
    EXPECT_TRUE(Settle([&] { return raises == 1; }));
    first.reset();
    qputenv("DISPLAY", savedDisplay);
}

// A copy that holds the lock is alive, even when it never listens (stopped before it did, or
// hung): a later start does not run beside it, and knows that it did not hand over.
TEST_F(SingleInstanceTest, AHolderThatNeverListensIsNotJoinedByASecondCopy) {
    plat::qt::SingleInstance holder;
    ASSERT_FALSE(holder.handedOver());
    plat::qt::SingleInstance second;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(second.handedOver());
    EXPECT_TRUE(second.holderSilent());
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "the holder got no time to start";
    {
        SCOPED_TRACE("once it listens, it is asked");
        int raised = 0;
        holder.listen([&](const plat::RaiseRequest&) { ++raised; });
        plat::qt::SingleInstance third;
        EXPECT_TRUE(third.handedOver());
        EXPECT_FALSE(third.holderSilent());
        EXPECT_TRUE(Settle([&] { return raised == 1; }));
    }
}

}  // namespace
