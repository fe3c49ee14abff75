/*
 * Runs readWholeFile and replaceWholeFile on real files, links, FIFOs and devices, with a fresh
 * temporary folder for each case. Many outcomes depend on who owns a file or link, so helpers hand
 * some of them to the user "nobody", which needs the tests to run as root. One test also writes as
 * that user from a forked child. After a write the tests look at content, mode, owner or inode,
 * and at the names in the folder, where a leftover temporary file would show.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fixtures/TempFolder.h"
#include "platform/formats/WholeFile.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t Max = 1000;

// Only a view of the string, which must live as long as the span is used. The temporary in
// bytesOf("new") does, since it lasts until the end of the whole call expression.
std::span<const std::uint8_t> bytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Describes a link itself, not the file it leads to.
struct stat lstatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

const passwd& nobody() {
    static const passwd* entry = ::getpwnam("nobody");
    EXPECT_NE(entry, nullptr);
    return *entry;
}

void giveToNobody(const std::string& path) {
    // lchown changes the link itself where chown would change its target; the cases with another
    // user's link depend on that. A failed ASSERT here leaves only this helper, and the calling
    // test goes on.
    ASSERT_EQ(::lchown(path.c_str(), nobody().pw_uid, nobody().pw_gid), 0) << path << ": the tests run as root";
}

std::set<std::string> names(const TempFolder& t) {
    std::set<std::string> n;
    for (const auto& e : fs::directory_iterator(t.path())) n.insert(e.path().filename().string());
    return n;
}

// The writer run as another user, in a child process; its errno, or 0.
int replaceAsNobody(const std::string& path, const std::string& text) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The group has to change first: once setuid has given up root, setgid would be refused.
        // Status 250 stands for a failure here and 251 for an error outside the generic category.
        // The child leaves by _exit so that it runs none of the exit handlers or buffered output
        // it shares with the test process.
        if (::setgid(nobody().pw_gid) != 0 || ::setuid(nobody().pw_uid) != 0) ::_exit(250);
        try {
            plat::replaceWholeFile(path, bytesOf(text));
        } catch (const std::system_error& e) {
            ::_exit(e.code().category() == std::generic_category() ? e.code().value() : 251);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    return WEXITSTATUS(status);
}

}  // namespace

TEST(WholeFile, ReadersTakeRegularFilesAndLinksOfTheUsersOwnOnly) {
    struct Case {
        const char* name;
        std::function<std::string(const TempFolder&)> prepare;  // the path to read
        std::error_code expected;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"a plain file", [](const TempFolder& t) { return t.write("f", "abc"); }, {}, "abc"},
        {"a link of one's own to one's own file",
         [](const TempFolder& t) {
             fs::create_symlink(t.write("dotfiles/f", "linked"), t / "f");
             return t / "f";
         },
         {}, "linked"},
        {"a link to another user's file",
         [](const TempFolder& t) {
             giveToNobody(t.write("theirs", "secret"));
             fs::create_symlink(t / "theirs", t / "f");
             return t / "f";
         },
         plat::FileError::UnusableLink, ""},
        {"another user's link to one's own file",
         [](const TempFolder& t) {
             fs::create_symlink(t.write("mine", "x"), t / "f");
             giveToNobody(t / "f");
             return t / "f";
         },
         plat::FileError::UnusableLink, ""},
        {"a link to nothing",
         [](const TempFolder& t) {
             fs::create_symlink(t / "gone", t / "f");
             return t / "f";
         },
         plat::FileError::UnusableLink, ""},
        {"a FIFO no one writes to",
         [](const TempFolder& t) {
             // A plain open for reading would block here until a writer came, so a reader that
             // does not guard against that hangs instead of failing.
             EXPECT_EQ(::mkfifo((t / "f").c_str(), 0600), 0);
             return t / "f";
         },
         plat::FileError::NotRegular, ""},
        {"a link to an endless device",
         [](const TempFolder& t) {
             // The link is the test user's own and root normally owns the device, so the refusal
             // comes from the kind of file: NotRegular, not UnusableLink.
             fs::create_symlink("/dev/zero", t / "f");
             return t / "f";
         },
         plat::FileError::NotRegular, ""},
        {"a folder",
         [](const TempFolder& t) {
             fs::create_directory(t / "f");
             return t / "f";
         },
         plat::FileError::NotRegular, ""},
        {"one byte over the bound", [](const TempFolder& t) { return t.write("f", std::string(Max + 1, 'x')); },
         plat::FileError::TooLarge, ""},
        {"at the bound", [](const TempFolder& t) { return t.write("f", std::string(Max, 'x')); }, {},
         std::string(Max, 'x')},
        {"missing", [](const TempFolder& t) { return t / "f"; }, std::make_error_code(std::errc::no_such_file_or_directory),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder t;
        const std::string path = c.prepare(t);
        // Filled beforehand, so a refused read has to empty the vector and a good one has to
        // replace its content, not add to it.
        std::vector<std::uint8_t> bytes = {1, 2, 3};
        EXPECT_EQ(plat::readWholeFile(path, bytes, Max), c.expected);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.text);
    }
}

TEST(WholeFile, TheNewFileHasTheOldPermissionsWithoutSetuidAndForRootTheOldOwner) {
    struct Case {
        const char* name;
        mode_t old;  // 0: no old file
        mode_t expected;
        bool theirs;
    };
    // With this mask a new file asked for as 0666 comes out as 0640, which the case without an old
    // file expects. The mask would also cut 0664 down to 0640, so the setgid case shows that an
    // old file's mode is not narrowed by it. The umask belongs to the whole process and is put
    // back after the loop.
    const mode_t umaskBefore = ::umask(027);
    for (const Case c : {Case{"setuid program of another user", 04755, 0755, true},
                         Case{"setgid and sticky", 03664, 0664, false}, Case{"private", 0600, 0600, false},
                         Case{"none: the umask's", 0, 0640, false}}) {
        SCOPED_TRACE(c.name);
        TempFolder t;
        const std::string path = t / "Quorix.ini";
        if (c.old) {
            t.write("Quorix.ini", "old");
            if (c.theirs) giveToNobody(path);
            // Set after the change of owner, because chown can clear the setuid and setgid bits.
            ASSERT_EQ(::chmod(path.c_str(), c.old), 0);
        }
        plat::replaceWholeFile(path, bytesOf("new"));
        const struct stat st = lstatOf(path);
        EXPECT_EQ(st.st_mode & 07777, c.expected);
        EXPECT_EQ(st.st_uid, c.theirs ? nobody().pw_uid : ::geteuid());
        EXPECT_EQ(TempFolder::read(path), "new");
        EXPECT_EQ(names(t), std::set<std::string>{"Quorix.ini"});
    }
    ::umask(umaskBefore);
}

TEST(WholeFile, ALinkOfTheUsersOwnIsWrittenThroughAndAnyOtherIsRefused) {
    {
        SCOPED_TRACE("own link to own file");
        TempFolder t;
        const std::string target = t.write("dotfiles/Quorix.ini", "old");
        ::chmod(target.c_str(), 0640);
        // A relative target is resolved from the folder that holds the link, not from the working
        // directory, so the writer has to do the same.
        fs::create_symlink("dotfiles/Quorix.ini", t / "Quorix.ini");
        plat::replaceWholeFile(t / "Quorix.ini", bytesOf("new"));
        EXPECT_TRUE(fs::is_symlink(t / "Quorix.ini"));
        EXPECT_EQ(TempFolder::read(target), "new");
        EXPECT_EQ(lstatOf(target).st_mode & 07777, 0640u);
        // The file is still alone in its folder: nothing temporary was left beside the link's
        // target.
        EXPECT_EQ(std::distance(fs::directory_iterator(t / "dotfiles"), {}), 1);
    }
    struct Case {
        const char* name;
        std::function<void(const TempFolder&)> plant;  // Quorix.ini and what it leads to
        plat::FileError expected;
    };
    const std::vector<Case> refused = {
        {"to another user's file",
         [](const TempFolder& t) {
             giveToNobody(t.write("theirs", "old"));
             fs::create_symlink(t / "theirs", t / "Quorix.ini");
         },
         plat::FileError::UnusableLink},
        {"another user's link",
         [](const TempFolder& t) {
             t.write("theirs", "old");
             // Despite its name the target belongs to the test user here; only the link changes
             // hands, so the link's owner alone must be enough for a refusal.
             fs::create_symlink(t / "theirs", t / "Quorix.ini");
             giveToNobody(t / "Quorix.ini");
         },
         plat::FileError::UnusableLink},
        {"to a device", [](const TempFolder& t) { fs::create_symlink("/dev/null", t / "Quorix.ini"); },
         plat::FileError::NotRegular},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        TempFolder t;
        c.plant(t);
        const std::set<std::string> before = names(t);
        try {
            plat::replaceWholeFile(t / "Quorix.ini", bytesOf("new"));
            ADD_FAILURE() << "written";
        } catch (const std::system_error& e) {
            EXPECT_EQ(e.code(), c.expected);
        }
        EXPECT_TRUE(fs::is_symlink(t / "Quorix.ini"));
        EXPECT_EQ(names(t), before);
        // The device case has no such file.
        if (fs::exists(t / "theirs")) {
            EXPECT_EQ(TempFolder::read(t / "theirs"), "old");
        }
    }
}

TEST(WholeFile, PlantedNamesBesideTheFileAreLeftAlone) {
    TempFolder t;
    const std::string elsewhere = t.write("elsewhere/private", "root only");
    ::chmod(elsewhere.c_str(), 0600);
    // The planted link and FIFO have names a writer might pick for its temporary file. Opening the
    // first would overwrite the file elsewhere, and opening the second could block.
    fs::create_symlink(elsewhere, t / "Wall2006.bmp.new");
    EXPECT_EQ(::mkfifo((t / ".Wall2006.bmp.new").c_str(), 0600), 0);
    // The destination itself is a FIFO too. Unlike a link to a device it is not refused but
    // replaced by a regular file.
    EXPECT_EQ(::mkfifo((t / "Wall2006.bmp").c_str(), 0644), 0);
    plat::replaceWholeFile(t / "Wall2006.bmp", bytesOf("picture"));
    // symlink_status does not follow links, so a link to a regular file would not pass.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(t / "Wall2006.bmp")));
    EXPECT_EQ(TempFolder::read(t / "Wall2006.bmp"), "picture");
    EXPECT_EQ(TempFolder::read(elsewhere), "root only");
    EXPECT_EQ(names(t), (std::set<std::string>{".Wall2006.bmp.new", "Wall2006.bmp", "Wall2006.bmp.new", "elsewhere"}));
}

TEST(WholeFile, AFolderThatTakesNoNewFileHasItsWritableFileRewrittenInPlace) {
    TempFolder t;
    // Longer than the new text, so a rewrite that did not shorten the file would leave a tail of
    // 'o's.
    const std::string path = t.write("folder/Quorix.ini", std::string(100, 'o'));
    // Only the file changes hands. The folder stays root's with mode 0755, so "nobody" can reach
    // the file and write to it but cannot create another beside it. The write has to come from the
    // child, since root is not held back by these modes.
    giveToNobody(path);
    ::chmod(path.c_str(), 0644);
    ::chmod((t / "folder").c_str(), 0755);
    ::chmod(t.path().c_str(), 0755);
    const ino_t inode = lstatOf(path).st_ino;
    EXPECT_EQ(replaceAsNobody(path, "new"), 0);
    EXPECT_EQ(TempFolder::read(path), "new");
    // The same inode shows that the file was rewritten and not replaced by a renamed one.
    EXPECT_EQ(lstatOf(path).st_ino, inode);
    {
        SCOPED_TRACE("nor the file writable");
        ::chmod(path.c_str(), 0444);
        EXPECT_EQ(replaceAsNobody(path, "newer"), EACCES);
        EXPECT_EQ(TempFolder::read(path), "new");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(t / "folder"), {}), 1);
}
