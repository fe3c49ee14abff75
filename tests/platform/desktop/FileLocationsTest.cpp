/*
 * Checks where the program keeps its settings and wallpaper, and how those folders are made. Each
 * test builds a small file tree under a scratch root, passes the path of a dummy program and a
 * made-up environment to locate(), and compares the folders it returns. A program with the
 * package's marker file counts as installed and gets folders under the user's home; without it the
 * files stay beside the program. The later tests create folders for real, always inside the
 * scratch root.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/desktop/FileLocations.h"
#include "platform/formats/WholeFile.h"

namespace fs = std::filesystem;

namespace {

// A scratch tree holding a program, either loose in a folder or unpacked as a package.
class FileLocationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart; the removal clears what a
        // stopped run with the same id may have left.
        root_ = fs::temp_directory_path() / ("velmoracle-locations-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string put(const std::string& relative) {
        const fs::path path = root_ / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
        return path.string();
    }
    // The marker in share is what makes this an installed program: the portable test also uses
    // usr/bin/velmoracle, but without a marker.
    std::string installedProgram() {
        put("pkg/usr/share/velmoracle/installed");
        return put("pkg/usr/bin/velmoracle");
    }
    std::string at(const std::string& relative) const { return (root_ / relative).string(); }

    fs::path root_;
};

// The map is copied into the returned function, since callers pass temporaries. An unset name
// gives an empty string, so locate() sees unset and empty alike.
plat::Environment environmentOf(const std::map<std::string, std::string>& values) {
    return [values](const std::string& name) {
        const auto it = values.find(name);
        return it == values.end() ? std::string() : it->second;
    };
}

}  // namespace

TEST_F(FileLocationsTest, PortableProgramKeepsItsFilesBesideItself) {
    const auto env = environmentOf({{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/home/u/cfg"}});
    for (const std::string program : {"build/velmoracle", "bin/velmoracle", "usr/bin/velmoracle"}) {
        const plat::FileLocations where = plat::locate(put(program), env);
        // The folder keeps its final slash: "build/velmoracle" has it at index 5, so the first 6
        // characters, "build/", are taken.
        const std::string folder = at(program.substr(0, program.rfind('/') + 1));
        EXPECT_FALSE(where.installed) << program;
        EXPECT_EQ(where.settingsFolder, folder) << program;
        EXPECT_EQ(where.wallpaperFolder, folder) << program;
    }
}

TEST_F(FileLocationsTest, InstalledProgramUsesTheXdgFolders) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string settings, wallpaper;
    };
    // The second row shows that "/d" and "/d/" style values both end in one slash before the
    // program's name. In the third, an empty value and a relative one are passed over for the
    // defaults under HOME.
    const Case cases[] = {
        {{{"HOME", "/home/u"}}, "/home/u/.config/velmoracle/", "/home/u/.local/share/velmoracle/"},
        {{{"HOME", "/home/u/"}, {"XDG_CONFIG_HOME", "/c"}, {"XDG_DATA_HOME", "/d/"}},
         "/c/velmoracle/", "/d/velmoracle/"},
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", "rel/data"}},
         "/home/u/.config/velmoracle/", "/home/u/.local/share/velmoracle/"},
    };
    const std::string program = installedProgram();
    for (const Case& c : cases) {
        const plat::FileLocations where = plat::locate(program, environmentOf(c.env));
        EXPECT_TRUE(where.installed);
        EXPECT_EQ(where.settingsFolder, c.settings);
        EXPECT_EQ(where.wallpaperFolder, c.wallpaper);
    }
}

TEST_F(FileLocationsTest, InstalledProgramWithoutHomeStillGetsAnAbsoluteFolder) {
    const plat::FileLocations where = plat::locate(installedProgram(), environmentOf({}));
    EXPECT_TRUE(where.installed);
    EXPECT_EQ(where.settingsFolder.front(), '/');
    EXPECT_NE(where.settingsFolder.find("/.config/velmoracle/"), std::string::npos);
    // The fallback must not land in the package's own tree.
    EXPECT_EQ(where.settingsFolder.find(at("pkg")), std::string::npos);
}

TEST_F(FileLocationsTest, EnsureFolderMakesTheMissingParentsPrivate) {
    const std::string folder = at("home/.config/velmoracle/");
    ASSERT_TRUE(plat::ensureFolder(folder));
    // A folder that already exists counts as success, so a caller may ask before each save.
    EXPECT_TRUE(plat::ensureFolder(folder));
    struct stat st {};
    ASSERT_EQ(::stat(at("home/.config").c_str(), &st), 0);
    // The mask drops the file type bits. The folder looked at is a parent, not the last one, so
    // the private mode must hold for parents made on the way.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(FileLocationsTest, EnsureFolderFailsWhenAFileIsInTheWay) {
    // Here .config is a plain file, so no folder can be made below it.
    put("home/.config");
    EXPECT_FALSE(plat::ensureFolder(at("home/.config/velmoracle/")));
    EXPECT_FALSE(plat::ensureFolder(""));
}

TEST_F(FileLocationsTest, AFolderRemovedWhileTheProgramRunsIsMadeAgainForTheSave) {
    const auto env = environmentOf({{"HOME", at("home")}});
    plat::FileLocations where = plat::locate(installedProgram(), env);
    plat::openFolders(where, "Quorix.ini", "Wall2006.bmp");
    // The folder goes after openFolders() has run, so settingsForWriting() has to make it again
    // before the file can be written.
    fs::remove_all(where.settingsFolder);
    const std::vector<std::uint8_t> bytes{'[', 'x', ']'};
    plat::replaceWholeFile(where.settingsForWriting(), "Quorix.ini", bytes);
    std::vector<std::uint8_t> back;
    // A false result means the read worked, as the bytes compared next show.
    EXPECT_FALSE(plat::readWholeFile(where.settingsFolder + "Quorix.ini", back, 100));
    EXPECT_EQ(back, bytes);
}
