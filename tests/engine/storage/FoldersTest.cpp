/*
 * Checks where the game keeps its data, settings, log and device identifier. The environment
 * supplies the default folders and setPersistentDataFolder() overrides them; settings(),
 * logFilePath() and deviceIdentifier() are then expected to follow whichever folder is current.
 * That choice is shared by the whole process, so the fixture resets it after each test and
 * environment changes are scoped. The remaining tests cover log rotation and the recovery from a
 * damaged identifier file.
 */
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/storage/DeviceId.h"
#include "engine/storage/Folders.h"
#include "engine/storage/Settings.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace bt::test {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before the variable changes, since the pointer from getenv may
        // not survive setenv or unsetenv. A null value means the variable is unset for the scope.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // here do.
    const char* name_;
    // Empty when the variable was not set at all, which is restored by unsetting it and is
    // different from an empty string.
    std::optional<std::string> old_;
};

class FoldersTest : public StorageTest {
protected:
    // The open settings and the folder override would otherwise carry over into the next test, so
    // both are dropped before the base class tears down.
    void TearDown() override {
        closeSettings();
        setPersistentDataFolder({});
        StorageTest::TearDown();
    }
};

TEST_F(FoldersTest, DefaultDataAndStateFoldersFollowXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        fs::path data;
        fs::path state;
    };
    // Only an absolute XDG path counts. Unset, empty and relative values all fall back to HOME,
    // where data goes under .local/share and state under .local/state.
    const Case cases[] = {
        {"/data/xdg", "/home/p", "/data/xdg/bluetide", "/data/xdg/bluetide"},
        {nullptr, "/home/p", "/home/p/.local/share/bluetide", "/home/p/.local/state/bluetide"},
        {"", "/home/p", "/home/p/.local/share/bluetide", "/home/p/.local/state/bluetide"},
        {"relative/xdg", "/home/p", "/home/p/.local/share/bluetide", "/home/p/.local/state/bluetide"}, // ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        ScopedEnv home("HOME", c.home);
        {
            ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
            EXPECT_EQ(defaultPersistentDataFolder(), c.data);
        }
        ScopedEnv xdg("XDG_STATE_HOME", c.xdg);
        EXPECT_EQ(defaultStateFolder(), c.state);
    }
}

TEST_F(FoldersTest, PersistentFolderIsCreatedOnFirstUseAndFollowsTheOverride) {
    const fs::path explicitDir = dir / "a" / "b" / "data";
    setPersistentDataFolder(explicitDir);
    // Setting the override touches no disk; the first call of persistentDataFolder() creates the
    // folder together with its missing parents a and b.
    EXPECT_FALSE(fs::exists(explicitDir));
    EXPECT_EQ(persistentDataFolder(), explicitDir);
    EXPECT_TRUE(fs::is_directory(explicitDir));

    // The temporary path lives until the end of this declaration, which is enough because setenv
    // copies the value.
    ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").c_str());
    setPersistentDataFolder({});
    EXPECT_EQ(persistentDataFolder(), dir / "xdg" / "bluetide");
    EXPECT_TRUE(fs::is_directory(dir / "xdg" / "bluetide"));
}

TEST_F(FoldersTest, AFileInTheWayIsAnError) {
    writeBytes(dir / "taken", "a file, not a folder");
    setPersistentDataFolder(dir / "taken");
    // The result does not matter here: the failure has to show up as a logged error, not as an
    // exception.
    persistentDataFolder();
    EXPECT_TRUE(logged(log::Level::Error, "cannot create the persistent data folder"));
}

TEST_F(FoldersTest, DataFolderIsTheBuiltInResourcesRootUnlessSet) {
    // The roots are shared state, so they are saved here and put back at the end.
    const auto roots = resources().roots();
    resources().setRoots({dir / "overlay", dir / "assets"});
    // With two roots the last one is taken, not the overlay in front of it.
    EXPECT_EQ(dataFolder(), dir / "assets");
    setDataFolder(dir / "elsewhere");
    EXPECT_EQ(dataFolder(), dir / "elsewhere");
    setDataFolder({});
    resources().setRoots(roots);
}

TEST_F(FoldersTest, SharedSettingsLiveInThePersistentFolderAndFollowIt) {
    setPersistentDataFolder(dir / "first");
    EXPECT_TRUE(settings().set("level", 7));
    EXPECT_TRUE(fs::exists(dir / "first" / "settings.db"));

    setPersistentDataFolder(dir / "second");
    // The second folder has its own store, where level was never written and so reads as 0. The 1
    // written next must not replace the 7 kept in the first.
    EXPECT_EQ(settings().getInt("level"), 0);
    settings().set("level", 1);

    setPersistentDataFolder(dir / "first");
    EXPECT_EQ(settings().getInt("level"), 7);
}

// The log is state: it goes to the state folder, not among the stored settings; a data folder
// chosen with --data-dir keeps everything of its run, the log too.
TEST_F(FoldersTest, TheLogGoesToTheStateFolderUnlessADataFolderWasChosen) {
    // State and data get different folders, so a log written to the wrong one would be noticed.
    ScopedEnv state("XDG_STATE_HOME", (dir / "state").c_str());
    ScopedEnv data("XDG_DATA_HOME", (dir / "data").c_str());
    setPersistentDataFolder({});
    EXPECT_EQ(logFilePath(), dir / "state" / "bluetide" / "bluetide.log");
    openLogFile();
    log::info("a line for the state folder");
    EXPECT_FALSE(fs::exists(dir / "data" / "bluetide" / "bluetide.log"));

    setPersistentDataFolder(dir / "chosen");
    EXPECT_EQ(logFilePath(), dir / "chosen" / "bluetide.log");
    openLogFile();
    log::info("a line for the chosen folder");
    log::openFile((dir / "after.log").string()); // let go of bluetide.log
    EXPECT_NE(readFile(dir / "state" / "bluetide" / "bluetide.log").value_or("").find("a line for the state folder"),
              std::string::npos);
    EXPECT_NE(readFile(dir / "chosen" / "bluetide.log").value_or("").find("a line for the chosen folder"), std::string::npos);
}

// A long life of the game keeps at most four log files of 1 MB each, the newest lines in
// bluetide.log.
TEST_F(FoldersTest, TheLogIsRotatedBySize) {
    log::setConsoleOff();
    log::openFile((dir / "bluetide.log").string());
    const std::string line(1000, 'x');
    // 4500 lines of at least 1000 characters make over 4.5 million bytes, more than four files of
    // 1048576 bytes can hold, so the oldest lines must be dropped.
    for (int i = 0; i < 4500; ++i) log::info(line);
    log::info("the newest line");
    // Moves logging off bluetide.log before the files are examined; the loop below leaves this new
    // file out.
    log::openFile((dir / "after.log").string());
    log::setConsoleLevel(log::Level::Error);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != "after.log") {
            names.push_back(e.path().filename().string());
            EXPECT_LE(fs::file_size(e.path()), 1024u * 1024u) << e.path();
        }
    std::sort(names.begin(), names.end());
    // Digits sort before letters, so the numbered files come ahead of bluetide.log.
    EXPECT_EQ(names, (std::vector<std::string>{"bluetide.1.log", "bluetide.2.log", "bluetide.3.log", "bluetide.log"}));
    EXPECT_NE(readFile(dir / "bluetide.log").value_or("").find("the newest line"), std::string::npos);
}

using DeviceIdTest = FoldersTest;

TEST_F(DeviceIdTest, MadeOnceAndTheSameOnEveryLaterRun) {
    const std::string first = loadOrCreateDeviceIdentifier(dir);
    EXPECT_TRUE(isDeviceIdentifier(first)) << first;
    // Index 12 is the version digit of a UUID written as hex digits without dashes.
    EXPECT_EQ(first[12], '4'); // version 4
    EXPECT_EQ(loadOrCreateDeviceIdentifier(dir), first);
    // The file ends in a newline that is not part of the identifier, so loading has to strip it.
    EXPECT_EQ(readFile(dir / "device-id").value_or(""), first + "\n");

    const fs::path other = dir / "other-device";
    fs::create_directories(other);
    EXPECT_NE(loadOrCreateDeviceIdentifier(other), first);

    setPersistentDataFolder(dir);
    EXPECT_EQ(deviceIdentifier(), first);
    // The identifier belongs to the folder: after the switch, the one returned for the previous
    // folder must not be returned again.
    setPersistentDataFolder(other);
    EXPECT_EQ(deviceIdentifier(), loadOrCreateDeviceIdentifier(other));
}

TEST_F(DeviceIdTest, AnUnreadableIdentifierFileIsSetAsideAndReplaced) {
    writeBytes(dir / "device-id", "not an identifier");
    const std::string id = loadOrCreateDeviceIdentifier(dir);
    EXPECT_TRUE(isDeviceIdentifier(id));
    EXPECT_TRUE(logged(log::Level::Error, "device identifier file"));
    // The damaged file is renamed rather than overwritten, so its old content can still be read
    // from the single file set aside.
    const auto aside = filesContaining("device-id.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside.front()).value_or(""), "not an identifier");
    // A second load gives the same identifier, which shows that the replacement was stored and not
    // just returned.
    EXPECT_EQ(loadOrCreateDeviceIdentifier(dir), id);
}

} // namespace
} // namespace bt::test
