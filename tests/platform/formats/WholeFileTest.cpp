/*
 * Checks how whole files are read, replaced and tidied up when links, FIFOs, foreign owners,
 * unusual modes or a swapped folder get in the way. The tests fill a TempFolder, call
 * readWholeFile, replaceWholeFile or removeLeftovers, then look at contents, mode, owner, inode
 * and the folder's entries. They need root, because giveToNobody changes owners. replaceAsNobody
 * gives up those rights in a forked child, whose exit status carries the errno back, and inChild
 * does the same for limits that must not touch the test process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fixtures/TempFolder.h"
#include "platform/formats/WholeFile.h"

namespace fs = std::filesystem;

namespace {

// The bound handed to the readers; small, so the cases at and just past it stay cheap.
constexpr std::size_t Max = 1000;

// The span borrows the string's memory. A temporary made from a literal lives until the end of the
// full expression, long enough for a call that takes bytesOf("new") as its argument.
std::span<const std::uint8_t> bytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// lstat describes a link itself and not what it leads to, so mode and owner are those of the entry
// at this path.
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

// lchown changes the owner of a link and leaves its target alone, which the cases with another
// user's link depend on.
void giveToNobody(const std::string& path) {
    ASSERT_EQ(::lchown(path.c_str(), nobody().pw_uid, nobody().pw_gid), 0) << path << ": the tests run as root";
}

// Lists entries without following them, so dangling links and FIFOs are counted too.
std::set<std::string> names(const TempFolder& t) {
    std::set<std::string> n;
    for (const auto& e : fs::directory_iterator(t.path())) n.insert(e.path().filename().string());
    return n;
}

// The writer run as another user, in a child process; its errno, or 0.
int replaceAsNobody(const std::string& path, const std::string& text) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once the user is no longer root, the process may not change its
        // group. 250 reports that the switch failed, and 251 below an error outside the generic
        // category, so neither is taken for an expected errno. _exit leaves without running the
        // exit handlers copied from the test process.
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
    // False if a signal ended the child, in which case the exit status below would mean nothing.
    EXPECT_TRUE(WIFEXITED(status));
    return WEXITSTATUS(status);
}

}  // namespace

TEST(WholeFile, ReadersTakeRegularFilesAndLinksOfTheUsersOwnOnly) {
    struct Case {
        const char* name;
        std::function<std::string(const TempFolder&)> prepare;  // the path to read
        // An empty error_code stands for success.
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
             // The test runs as root and could read this file, so the refusal has to come from
             // comparing owners, not from the file's permissions.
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
             // A plain blocking open for reading would wait here for a writer and hang the test.
             EXPECT_EQ(::mkfifo((t / "f").c_str(), 0600), 0);
             return t / "f";
         },
         plat::FileError::NotRegular, ""},
        {"a link to an endless device",
         [](const TempFolder& t) {
             // Reading this to its end would never finish, so the kind of file must be checked
             // once the link has been followed.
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
        // Filled beforehand, so the empty text expected of a failed read shows that old contents
        // are cleared.
        std::vector<std::uint8_t> bytes = {1, 2, 3};
        EXPECT_EQ(plat::readWholeFile(path, bytes, Max), c.expected);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.text);
    }
}

// The mode is copied from the old file without the setuid, setgid and sticky bits, and the umask
// does not narrow it: 0664 stays 0664, though a umask of 027 would make it 0640. With no old file
// the umask does apply, and 0666 without 027 gives 0640.
TEST(WholeFile, TheNewFileHasTheOldPermissionsWithoutSetuidAndForRootTheOldOwner) {
    struct Case {
        const char* name;
        mode_t old;  // 0: no old file
        mode_t expected;
        bool theirs;
    };
    // The umask belongs to the whole process, so the old one is put back after the loop.
    const mode_t umaskBefore = ::umask(027);
    for (const Case c : {Case{"setuid program of another user", 04755, 0755, true},
                         Case{"setgid and sticky", 03664, 0664, false}, Case{"private", 0600, 0600, false},
                         Case{"none: the umask's", 0, 0640, false}}) {
        SCOPED_TRACE(c.name);
        TempFolder t;
        const std::string path = t / "Quorix.ini";
        if (c.old) {
            t.write("Quorix.ini", "old");
            // The owner changes before the mode, because chown takes the setuid and setgid bits
            // off an executable file.
            if (c.theirs) giveToNobody(path);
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
        // A relative target is resolved from the folder of the link, not from the working
        // directory.
        fs::create_symlink("dotfiles/Quorix.ini", t / "Quorix.ini");
        plat::replaceWholeFile(t / "Quorix.ini", bytesOf("new"));
        EXPECT_TRUE(fs::is_symlink(t / "Quorix.ini"));
        EXPECT_EQ(TempFolder::read(target), "new");
        EXPECT_EQ(lstatOf(target).st_mode & 07777, 0640u);
        // The link's target is the one entry here, so writing through the link left no helper file
        // beside it.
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
             fs::create_symlink(t / "theirs", t / "Quorix.ini");
             // Here only the link belongs to another user; its target is the test's own file, so
             // the link's owner alone is reason to refuse.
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
        // The device case has no such file, so its contents are compared only where it was
        // planted.
        if (fs::exists(t / "theirs")) {
            EXPECT_EQ(TempFolder::read(t / "theirs"), "old");
        }
    }
}

// Easily predicted helper names are occupied by a link to a private file and by a FIFO. A writer
// that opened them would overwrite the private file or block, so contents and entries are compared
// afterwards. The destination is a FIFO too and must end up as a regular file.
TEST(WholeFile, PlantedNamesBesideTheFileAreLeftAlone) {
    TempFolder t;
    const std::string elsewhere = t.write("elsewhere/private", "root only");
    ::chmod(elsewhere.c_str(), 0600);
    fs::create_symlink(elsewhere, t / "Wall2006.bmp.new");
    EXPECT_EQ(::mkfifo((t / ".Wall2006.bmp.new").c_str(), 0600), 0);
    EXPECT_EQ(::mkfifo((t / "Wall2006.bmp").c_str(), 0644), 0);
    plat::replaceWholeFile(t / "Wall2006.bmp", bytesOf("picture"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(t / "Wall2006.bmp")));
    EXPECT_EQ(TempFolder::read(t / "Wall2006.bmp"), "picture");
    EXPECT_EQ(TempFolder::read(elsewhere), "root only");
    EXPECT_EQ(names(t), (std::set<std::string>{".Wall2006.bmp.new", "Wall2006.bmp", "Wall2006.bmp.new", "elsewhere"}));
}

TEST(WholeFile, AFolderThatTakesNoNewFileHasItsWritableFileRewrittenInPlace) {
    TempFolder t;
    // Longer than the new text, so a rewrite that forgot to shorten the file would leave "new"
    // followed by 97 old letters.
    const std::string path = t.write("folder/Quorix.ini", std::string(100, 'o'));
    // nobody owns the file but not the folder, whose mode 0755 lets others reach the file without
    // creating entries beside it.
    giveToNobody(path);
    ::chmod(path.c_str(), 0644);
    ::chmod((t / "folder").c_str(), 0755);
    ::chmod(t.path().c_str(), 0755);
    // A replacement by rename would bring a new inode; the same number afterwards proves the
    // rewrite happened in place.
    const ino_t inode = lstatOf(path).st_ino;
    EXPECT_EQ(replaceAsNobody(path, "new"), 0);
    EXPECT_EQ(TempFolder::read(path), "new");
    EXPECT_EQ(lstatOf(path).st_ino, inode);
    {
        SCOPED_TRACE("nor the file writable");
        ::chmod(path.c_str(), 0444);
        // With neither the folder nor the file writable there is no way left, and the old text
        // must survive the attempt.
        EXPECT_EQ(replaceAsNobody(path, "newer"), EACCES);
        EXPECT_EQ(TempFolder::read(path), "new");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(t / "folder"), {}), 1);
}

namespace {

// Runs f in a child process; its exit status (f's return), 255 when it threw.
int inChild(const std::function<int()>& f) {
    // The child has its own copy of limits and descriptors, which vanish with it. Catching
    // everything keeps an exception from carrying on into the copied test runner, and exit
    // statuses hold 8 bits, so f should return 0 to 255.
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            ::_exit(f());
        } catch (...) {
            ::_exit(255);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    return WEXITSTATUS(status);
}

}  // namespace

// The folder is taken when the program starts; what its path leads to later does not matter.
TEST(WholeFile, AFolderSwappedAfterItWasOpenedIsStillTheOneWrittenIn) {
    struct Case {
        const char* name;
        std::function<void(const TempFolder&)> swap;  // bin goes to bin.real, something else to bin
    };
    const std::vector<Case> cases = {
        {"a link to a folder of root's", [](const TempFolder& t) { fs::create_directory_symlink(t / "victim", t / "bin"); }},
        {"another folder", [](const TempFolder& t) { t.write("bin/Quorix.ini", "planted"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder t;
        t.write("bin/Quorix.ini", "old");
        const std::string victim = t.write("victim/Quorix.ini", "root's own");
        ::chmod(victim.c_str(), 0600);
        std::error_code e;
        // Opened before the rename, so the folder object goes on meaning the original folder, now
        // called bin.real, whatever is put at bin afterwards.
        const plat::FileFolder folder = plat::FileFolder::open(t / "bin", true, e);
        ASSERT_FALSE(e) << e.message();
        fs::rename(t / "bin", t / "bin.real");
        c.swap(t);
        std::vector<std::uint8_t> read;
        // readWholeFile returns an error_code, so false means that it succeeded.
        EXPECT_FALSE(plat::readWholeFile(folder, "Quorix.ini", read, Max));
        EXPECT_EQ(std::string(read.begin(), read.end()), "old");
        plat::replaceWholeFile(folder, "Quorix.ini", bytesOf("new"));
        EXPECT_EQ(TempFolder::read(t / "bin.real/Quorix.ini"), "new");
        EXPECT_EQ(TempFolder::read(victim), "root's own");
        EXPECT_EQ(lstatOf(victim).st_mode & 07777, 0600u);
        EXPECT_EQ(std::distance(fs::directory_iterator(t / "victim"), {}), 1);
    }
    {
        SCOPED_TRACE("a program folder that is a link already at start is not taken");
        TempFolder t;
        fs::create_directory(t / "real");
        fs::create_directory_symlink(t / "real", t / "bin");
        std::error_code e;
        // With true a link in place of the folder is refused; with false, below, the same link is
        // followed.
        EXPECT_FALSE(plat::FileFolder::open(t / "bin", true, e).opened());
        EXPECT_TRUE(e);
        EXPECT_TRUE(plat::FileFolder::open(t / "bin", false, e).opened()) << "an XDG folder may be the user's link";
    }
}

// A file with a second name would change under that name as well: the in-place rewrite, for a
// folder that takes no new file, is for a file of one name only.
TEST(WholeFile, AHardLinkedFileInAFolderThatTakesNoNewFileIsLeftAsItWas) {
    TempFolder t;
    const std::string path = t.write("folder/Quorix.ini", "old");
    fs::create_hard_link(path, t / "folder/elsewhere");
    // Owner and mode belong to the inode, so both names share them. With mode 0666 the file itself
    // could be written, which leaves the second name as the reason for the refusal.
    giveToNobody(path);
    ::chmod(path.c_str(), 0666);
    ::chmod((t / "folder").c_str(), 0755);
    ::chmod(t.path().c_str(), 0755);
    EXPECT_EQ(replaceAsNobody(path, "new"), EACCES);
    EXPECT_EQ(TempFolder::read(path), "old");
    EXPECT_EQ(TempFolder::read(t / "folder/elsewhere"), "old");
}

// Written by another than the owner, the kernel takes the setuid and setgid bits off itself;
// the mode that cannot be set afterwards is no error unless the file would still run as someone.
TEST(WholeFile, ARewriteByAnotherUserIsASuccessWhenOnlyBitsThatRunNothingCouldNotBeCleared) {
    struct Case {
        const char* name;
        mode_t before;
    };
    // The last octal digit lets others write, so nobody can rewrite the file but, not owning it,
    // cannot set its mode. A write by nobody clears setuid, and setgid where the group may
    // execute. In 02767 the group has no execute bit, so a setgid bit that stays makes nothing run
    // as the group.
    for (const Case c : {Case{"setuid and setgid, all may write", 06777}, Case{"setgid without group execution", 02767},
                         Case{"sticky", 01766}}) {
        SCOPED_TRACE(c.name);
        TempFolder t;
        const std::string path = t.write("folder/Quorix.ini", "old settings");
        ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
        ::chmod((t / "folder").c_str(), 0755);
        ::chmod(t.path().c_str(), 0755);
        EXPECT_EQ(replaceAsNobody(path, "new"), 0);
        EXPECT_EQ(TempFolder::read(path), "new");
        const mode_t after = lstatOf(path).st_mode;
        EXPECT_EQ(after & 0777, c.before & 0777);
        EXPECT_EQ(after & S_ISUID, 0u);
        EXPECT_FALSE((after & S_ISGID) && (after & S_IXGRP));
        // Still root's file: it was rewritten in place and not replaced by one belonging to
        // nobody.
        EXPECT_EQ(lstatOf(path).st_uid, 0u);
    }
}

// What a killed save leaves is removed by the next start; what a live writer holds, what is
// another user's and whatever only looks like it stays.
TEST(WholeFile, LeftoversOfKilledSavesGoAndNothingElse) {
    struct Case {
        const char* name;
        // A leftover is named by a dot, the file's name, another dot and sixteen lowercase
        // hexadecimal digits. Several entries miss this by one detail, and others match it but are
        // a link, a FIFO or another user's file.
        std::string entry;
        std::function<void(const TempFolder&, const std::string&)> make;
        bool removed;
    };
    const auto plain = [](const TempFolder& t, const std::string& entry) { t.write(entry, "half"); };
    const auto old = [](const TempFolder& t, const std::string& entry) {
        t.write(entry, "");
        // The first value is the access time, the second the modification time.
        const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ::utimensat(AT_FDCWD, (t / entry).c_str(), hourAgo, 0);
    };
    const std::vector<Case> cases = {
        {"left by a kill a moment ago", ".Quorix.ini.0123456789abcdef", plain, true},
        {"empty and an hour old", ".Quorix.ini.fedcba9876543210", old, true},
        {"another user's", ".Quorix.ini.00000000ffffffff",
         [](const TempFolder& t, const std::string& entry) { giveToNobody(t.write(entry, "theirs")); }, false},
        {"a link of our name", ".Quorix.ini.1111111111111111",
         [](const TempFolder& t, const std::string& entry) { fs::create_symlink(t / "Quorix.ini", t / entry); }, false},
        {"a FIFO of our name", ".Quorix.ini.2222222222222222",
         [](const TempFolder& t, const std::string& entry) { ::mkfifo((t / entry).c_str(), 0600); }, false},
        {"fifteen digits", ".Quorix.ini.0123456789abcde", plain, false},
        {"capital digits", ".Quorix.ini.0123456789ABCDEF", plain, false},
        {"the wallpaper's", ".Wall2006.bmp.0123456789abcdef", plain, false},
        {"no dot in front", "Quorix.ini.0123456789abcdef", plain, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder t;
        t.write("Quorix.ini", "whole");
        c.make(t, c.entry);
        EXPECT_EQ(plat::removeLeftovers(plat::FileFolder(t.path()), "Quorix.ini"), c.removed ? 1 : 0);
        // symlink_status looks at the entry itself, so a link counts as present whatever it leads
        // to.
        EXPECT_EQ(fs::exists(fs::symlink_status(t / c.entry)), !c.removed);
        EXPECT_EQ(TempFolder::read(t / "Quorix.ini"), "whole");
    }
    {
        SCOPED_TRACE("held locked by a writer, however old");
        TempFolder t;
        old(t, ".Quorix.ini.3333333333333333");
        const int held = ::open((t / ".Quorix.ini.3333333333333333").c_str(), O_RDWR);
        // A flock lock belongs to the opened file, not to the process, so it also blocks
        // removeLeftovers when that opens the file again in this same process. Closing the
        // descriptor releases it.
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        EXPECT_EQ(plat::removeLeftovers(plat::FileFolder(t.path()), "Quorix.ini"), 0);
        ::close(held);
        EXPECT_EQ(plat::removeLeftovers(plat::FileFolder(t.path()), "Quorix.ini"), 1) << "once its writer has gone";
    }
}

// With every descriptor taken, the one kept aside at start still lets the settings be saved.
TEST(WholeFile, ADescriptorKeptAsideSavesWhenNoOtherIsLeft) {
    // The run without a reserve must fail with EMFILE, which proves that the descriptors really
    // had run out.
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "kept aside" : "none kept");
        TempFolder t;
        const int status = inChild([&] {
            std::error_code e;
            // The folder is opened and the reserve taken before the limit drops and the loop uses
            // up the rest, so the save has to manage with what is already held.
            const plat::FileFolder folder = plat::FileFolder::open(t.path(), true, e);
            if (kept) plat::reserveDescriptor();
            // Soft and hard limit are both 32, so descriptors 0 to 31 can be open. 254 marks a
            // failed setup, apart from any errno expected here.
            const rlimit few{32, 32};
            if (::setrlimit(RLIMIT_NOFILE, &few) != 0) return 254;
            // The descriptors are left open on purpose, to occupy the whole table until the child
            // ends.
            while (::open("/dev/null", O_RDONLY) >= 0) {
            }
            try {
                plat::replaceWholeFile(folder, "Quorix.ini", bytesOf("saved"));
            } catch (const std::system_error& error) {
                return error.code().value();
            }
            return 0;
        });
        EXPECT_EQ(status, kept ? 0 : EMFILE);
        EXPECT_EQ(fs::exists(t / "Quorix.ini"), kept);
    }
}
