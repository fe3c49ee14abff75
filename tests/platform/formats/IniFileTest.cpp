/*
 * Exercises plat::IniFile, and replaceWholeFile directly, on real files in a temporary folder made
 * anew for each test. A test typically plants bytes with put, opens the file, reads or writes
 * values and saves, then compares the bytes on disk and the folder's entries. Saves that must fail
 * go through expectRefusedSave, and the folder listing shows that no helper file was left behind.
 * FileSizeLimit changes process-wide settings for the length of its scope, to make a write fail
 * midway.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include <sys/resource.h>

#include "platform/formats/IniFile.h"
#include "platform/formats/WholeFile.h"

namespace fs = std::filesystem;

namespace {

const char* const S = "Quorix.ini";
const std::string OldText = "; kept\r\n[Quorix.ini]\r\nCardNum=4\r\n[Other]\r\nx=1\r\n";

class IniFileTest : public ::testing::Test {
protected:
    fs::path dir;
    fs::path file;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velmoracle-ini-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "Quorix.ini";
    }
    void TearDown() override { fs::remove_all(dir); }

    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // an IniFile opens it.
    static void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    static std::string get(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::set<std::string> names() const {
        std::set<std::string> n;
        for (const auto& e : fs::directory_iterator(dir)) n.insert(e.path().filename().string());
        return n;
    }
};

// A save that must fail: the error names the file, and what was there stays as it was.
void expectRefusedSave(const plat::IniFile& ini) {
    try {
        ini.save();
        ADD_FAILURE() << "saved " << ini.path();
    } catch (const plat::EIniError& e) {
        // rfind from position 0 can match only at the start, so this asks for a prefix; the reason
        // after the last line break may differ from case to case.
        EXPECT_EQ(std::string(e.what()).rfind("設定ファイルを書き込めませんでした。\n" + ini.path() + "\n", 0), 0u)
            << e.what();
    }
}

// Writes beyond a few bytes fail as on a full disk, also for root.
class FileSizeLimit {
public:
    // Past the limit the kernel sends SIGXFSZ, which by default ends the process; ignored, it lets
    // the write fail with EFBIG instead, so it is ignored before the limit drops. The hard limit
    // stays as it was, so the destructor can raise the soft one again without privileges.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int);
};

}  // namespace

TEST_F(IniFileTest, AMissingFileReadsEmptyAndTheFirstSaveCreatesIt) {
    plat::IniFile ini(file.string());
    EXPECT_EQ(ini.readInteger(S, "MascotSpeed", 3), 3);
    ini.writeInteger(S, "MascotSpeed", 5);
    ini.save();
    EXPECT_EQ(get(file), "[Quorix.ini]\r\nMascotSpeed=5\r\n");
    EXPECT_EQ(names(), std::set<std::string>{"Quorix.ini"});
}

TEST_F(IniFileTest, ASaveReplacesTheFileWholeAndKeepsItsPermissions) {
    put(file, OldText);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    plat::IniFile ini(file.string());
    EXPECT_EQ(ini.readInteger(S, "CardNum", 0), 4);
    ini.writeInteger(S, "CardNum", 7);
    ini.save();
    EXPECT_EQ(get(file), "; kept\r\n[Quorix.ini]\r\nCardNum=7\r\n[Other]\r\nx=1\r\n");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(names(), std::set<std::string>{"Quorix.ini"});
}

TEST_F(IniFileTest, ASaveThatCannotBeWrittenIsReportedAndLeavesWhatWasThere) {
    struct Case {
        const char* name;
        std::function<fs::path()> prepare;  // the settings path
    };
    const std::vector<Case> cases = {
        {"folder missing", [&] { return dir / "gone" / "Quorix.ini"; }},
        {"a folder in the file's place", [&] {
             fs::create_directories(file / "inside");
             return file;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = c.prepare();
        // Taken after prepare, so that the folder planted in the file's place counts as already
        // there.
        const std::set<std::string> before = names();
        plat::IniFile ini(path.string());
        ini.writeInteger(S, "CardNum", 7);
        expectRefusedSave(ini);
        EXPECT_EQ(names(), before);
        fs::remove_all(file);
    }
}

TEST_F(IniFileTest, AFullDiskLeavesTheOldFileByteForByte) {
    put(file, OldText);
    plat::IniFile ini(file.string());
    // With 4000 bytes in one value the text passes the 1024-byte limit partway, so a save that
    // wrote straight over the old file would have spoiled it.
    ini.writeString(S, "Wish", std::string(4000, 'w'));
    {
        FileSizeLimit limit(1024);
        expectRefusedSave(ini);
    }
    EXPECT_EQ(get(file), OldText);
    EXPECT_EQ(names(), std::set<std::string>{"Quorix.ini"});
}

TEST_F(IniFileTest, TheRenameFailingLeavesNoNewFileBehind) {
    // A file cannot be renamed over a folder, so the replacement has to fail.
    fs::create_directories(file / "inside");
    const std::string bytes = "[Quorix.ini]\r\n";
    EXPECT_THROW(plat::replaceWholeFile(file.string(), {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}),
                 std::system_error);
    EXPECT_TRUE(fs::is_directory(file / "inside"));
    EXPECT_EQ(names(), std::set<std::string>{"Quorix.ini"});
}

TEST_F(IniFileTest, ShiftJisBytesSurviveTheFile) {
    // The last character is 0x83 0x5D, whose second byte is also "]", and the key planted below
    // ends in 0x41, also "A". Parsing or case folding byte by byte could damage either.
    const std::string wish = "\x96\xBE\x93\xFA\x82\xCD\x90\xB0\x82\xEA\x83\x5D";
    put(file, "[Quorix.ini]\r\nWish=" + wish + "\r\n\x83\x41=\x83\x5D\r\n");
    plat::IniFile ini(file.string());
    EXPECT_EQ(ini.readString(S, "Wish", ""), wish);
    ini.writeString(S, "CardNum", "1");
    ini.save();
    EXPECT_EQ(get(file), "[Quorix.ini]\r\nWish=" + wish + "\r\n\x83\x41=\x83\x5D\r\nCardNum=1\r\n");
    EXPECT_EQ(plat::IniFile(file.string()).readString(S, "Wish", ""), wish);
}

TEST_F(IniFileTest, AByteOrderMarkIsSkippedWhenReadAndKeptWhenWritten) {
    const std::string bom = "\xEF\xBB\xBF";
    put(file, bom + "[Quorix.ini]\r\nCardNum=4\r\n");
    plat::IniFile ini(file.string());
    // Were the mark taken as part of the first line, no section would be recognised and this would
    // give the default 0.
    EXPECT_EQ(ini.readInteger(S, "CardNum", 0), 4);
    EXPECT_EQ(ini.readProblem(), "");
    ini.writeInteger(S, "CardNum", 6);
    ini.save();
    EXPECT_EQ(get(file), bom + "[Quorix.ini]\r\nCardNum=6\r\n");
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsToldAtOnceAndKeptUnlessItHeldNothing) {
    struct Case {
        const char* name;
        // Returns void because ASSERT_EQ in the FIFO case leaves its function with a plain return.
        std::function<void()> plant;
        const char* reason;  // a part of the message
        bool replaced;
    };
    const std::vector<Case> cases = {
        {"too large",
         [&] {
             put(file, "[Quorix.ini]\r\n");
             fs::resize_file(file, plat::IniFile::MaxBytes + 1);
         },
         "大きすぎます", false},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, "普通のファイルではありません", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.plant();
        // The constructor must neither throw nor wait for a writer on the FIFO; the failure is
        // kept for readProblem.
        plat::IniFile ini(file.string());
        const std::string told = ini.readProblem();
        EXPECT_EQ(told.rfind("設定ファイルを読み込めませんでした。\n" + file.string() + "\n", 0), 0u) << told;
        EXPECT_NE(told.find(c.reason), std::string::npos) << told;
        ini.writeInteger(S, "CardNum", 7);
        // A FIFO holds no settings to lose, so the save puts a regular file in its place. The
        // oversized file may hold some, so the save is refused and its size stays.
        if (c.replaced) {
            ini.save();
            EXPECT_EQ(get(file), "[Quorix.ini]\r\nCardNum=7\r\n");
        } else {
            expectRefusedSave(ini);
            EXPECT_EQ(fs::file_size(file), plat::IniFile::MaxBytes + 1);
        }
        // mkfifo fails on a name that exists, so the oversized file has to go before the next
        // case.
        fs::remove(file);
    }
}
