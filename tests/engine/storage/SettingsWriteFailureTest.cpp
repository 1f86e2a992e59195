// Writes that fail on an open store (a full disk): the run keeps its values, says so once, and
// the next write that succeeds stores the whole state.
#include <memory>
#include <sqlite3.h>

#include "engine/storage/SettingsStore.h"
#include "tests/engine/storage/StorageTestSupport.h"
#include "tests/support/FailingDisk.h"
#include "tests/support/ScratchMount.h"

namespace bt::test {
namespace {

namespace fs = std::filesystem;

// What the file holds, read by another connection (the store's own reads see its memory too).
std::optional<int> onDisk(const fs::path& file, const char* key) {
    // nullopt means no such row or a file that could not be opened. Read-only mode keeps this
    // probe from creating the file.
    sqlite3* reader = nullptr;
    std::optional<int> value;
    if (sqlite3_open_v2(file.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(reader, "SELECT value FROM settings WHERE key = ?1", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    // Also needed after a failed open, which normally still hands out a connection; closing a null
    // one does nothing. The statement is finalized before, as sqlite3_close refuses while one is
    // left.
    sqlite3_close(reader);
    return value;
}

class FullDiskTest : public StorageTest {
protected:
    fs::path file() const { return dir / "settings.db"; }
    // A fixture member, so it outlives the stores, which are locals of the test bodies and may
    // still write while closing.
    FailingDisk disk;
};

TEST_F(FullDiskTest, FailedWritesAreKeptSaidOnceAndStoredWholeWhenRoomComesBack) {
    SettingsStore store(file());
    ASSERT_TRUE(store.set("gold", 10));
    ASSERT_TRUE(store.set("skin", "Mint"));
    // Taken as a baseline: the four failed writes below must raise it by one in total, not by
    // four.
    const std::uint64_t serial = store.savingStatus().serial;

    disk.setFull(true);
    EXPECT_FALSE(store.set("gold", 110));
    EXPECT_FALSE(store.set("level", 2));
    EXPECT_FALSE(store.deleteKey("skin"));
    EXPECT_FALSE(store.commit({{"realLevel", SettingValue(2)}, {"pendingGold", SettingValue(100)}}));
    // Shows that the writes failed because the disk refused them and not for another reason.
    EXPECT_GT(disk.refusedWrites(), 0);
    // The run reads what it wrote ...
    EXPECT_EQ(store.getInt("gold"), 110);
    EXPECT_EQ(store.getInt("level"), 2);
    EXPECT_FALSE(store.has("skin"));
    const SettingEntries want{{"gold", SettingValue(110)}, {"level", SettingValue(2)}, {"pendingGold", SettingValue(100)},
                              {"realLevel", SettingValue(2)}};
    EXPECT_EQ(store.entries(), want);
    // ... the disk still holds the state before, and the player is told once, with the reason.
    EXPECT_EQ(onDisk(file(), "gold"), 10);
    EXPECT_EQ(capturedAt(log::Level::Error).size(), 1u);
    EXPECT_TRUE(logged(log::Level::Error, "cannot write \"gold\" in " + file().string() + ": database or disk is full"));
    EXPECT_TRUE(logged(log::Level::Error, "progress is not being saved"));
    EXPECT_EQ(store.savingStatus().state, SavingStatus::State::NotSaving);
    EXPECT_EQ(store.savingStatus().reason, "database or disk is full");
    EXPECT_EQ(store.savingStatus().serial, serial + 1);
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(store.hasUnsavedChanges());

    disk.setFull(false);
    // This one key takes the whole kept state along: gold 110, level 2, both keys of the failed
    // commit and the deletion of skin.
    EXPECT_TRUE(store.set("diamond", 1));
    EXPECT_TRUE(store.save());
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_EQ(store.savingStatus().state, SavingStatus::State::Saving);
    EXPECT_TRUE(logged(log::Level::Info, "works again"));
    EXPECT_EQ(onDisk(file(), "gold"), 110);
    EXPECT_EQ(onDisk(file(), "pendingGold"), 100);
    EXPECT_EQ(onDisk(file(), "skin"), std::nullopt);
    SettingsStore reopened(file());
    const SettingEntries stored{{"diamond", SettingValue(1)},     {"gold", SettingValue(110)},
                                {"level", SettingValue(2)},       {"pendingGold", SettingValue(100)},
                                {"realLevel", SettingValue(2)}};
    EXPECT_EQ(reopened.entries(), stored);
}

TEST_F(FullDiskTest, ACommitIsAllOrNothing) {
    SettingsStore store(file());
    ASSERT_TRUE(store.commit({{"level", SettingValue(1)}, {"realLevel", SettingValue(1)}, {"pendingGold", SettingValue(100)}}));
    EXPECT_EQ(onDisk(file(), "pendingGold"), 100);
    // nullopt as a value deletes the key, so this moves 100 from pendingGold to gold in one step.
    ASSERT_TRUE(store.commit({{"gold", SettingValue(100)}, {"pendingGold", std::nullopt}}));
    EXPECT_EQ(onDisk(file(), "gold"), 100);
    EXPECT_EQ(onDisk(file(), "pendingGold"), std::nullopt);

    disk.setFull(true);
    EXPECT_FALSE(store.commit({{"level", SettingValue(2)}, {"realLevel", SettingValue(2)}, {"pendingGold", SettingValue(100)}}));
    EXPECT_EQ(onDisk(file(), "level"), 1) << "none of a failed commit reaches the disk";
    EXPECT_EQ(onDisk(file(), "pendingGold"), std::nullopt);
    EXPECT_EQ(store.getInt("pendingGold"), 100);
}

TEST_F(FullDiskTest, DeleteAllWhileFullIsKeptToo) {
    SettingsStore store(file());
    ASSERT_TRUE(store.set("gold", 10));
    disk.setFull(true);
    EXPECT_FALSE(store.deleteAll());
    EXPECT_FALSE(store.set("level", 4));
    EXPECT_FALSE(store.has("gold"));
    // The deletion counts first and the write of level after it. The same order must hold when
    // both reach the disk later, or level would be deleted too.
    EXPECT_EQ(store.entries(), (SettingEntries{{"level", SettingValue(4)}}));
    disk.setFull(false);
    EXPECT_TRUE(store.set("diamond", 3));
    EXPECT_EQ(onDisk(file(), "gold"), std::nullopt);
    EXPECT_EQ(onDisk(file(), "level"), 4);
}

TEST_F(FullDiskTest, ClosingTriesOnceMoreToStoreWhatWasKept) {
    {
        SettingsStore store(file());
        disk.setFull(true);
        EXPECT_FALSE(store.set("gold", 300));
        disk.setFull(false); // room again, but nothing written since
    }
    EXPECT_EQ(onDisk(file(), "gold"), 300);
    {
        SettingsStore store(file());
        disk.setFull(true);
        // This store closes while the disk is still full, so its last try fails as well: 400 is
        // lost and the file keeps 300. Clearing the log next makes sure that "are lost" comes from
        // the close.
        EXPECT_FALSE(store.set("gold", 400));
        log::clearCaptured();
    }
    disk.setFull(false);
    EXPECT_EQ(onDisk(file(), "gold"), 300);
    EXPECT_TRUE(logged(log::Level::Error, "are lost"));
}

// The same on a real file system that runs full: a small tmpfs mounted for the test.
class SmallFileSystemTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        // Made after the base's SetUp because it lies inside dir. 1 << 20 is 1,048,576 bytes, or
        // one MiB. Where mounting does not work, the skip keeps the test body from running.
        disk = std::make_unique<ScratchMount>(dir / "small", 1 << 20);
        if (!disk->mounted()) GTEST_SKIP() << disk->why() << "; the failing layer above covers a full disk";
    }
    void TearDown() override {
        // The reverse order of SetUp: the mount lies inside dir, so it is released before the
        // base's part runs.
        disk.reset();
        StorageTest::TearDown();
    }
    // A pointer, since the mount can be made only once dir is set up and has to be released before
    // the fixture itself ends.
    std::unique_ptr<ScratchMount> disk;
};

TEST_F(SmallFileSystemTest, ADiskThatRunsFullLosesNothingOnceThereIsRoom) {
    const fs::path file = disk->path() / "settings.db";
    SettingsStore store(file);
    ASSERT_TRUE(store.isPersistent());
    ASSERT_TRUE(store.set("level", 1));
    disk->fillLeaving(48 * 1024);
    // Writes until the disk is full: the run keeps every value.
    int written = 0;
    // set returns a bool, so written counts the successes. 200 values of 1000 bytes need 200,000
    // bytes and 48 * 1024 leaves 49,152, so the disk must run full on the way.
    for (int i = 0; i < 200; ++i) written += store.set("key" + std::to_string(i), std::string(1000, 'v'));
    EXPECT_LT(written, 200) << "the disk did not run full";
    EXPECT_FALSE(store.set("level", 2));
    EXPECT_EQ(store.getInt("level"), 2);
    // key199 is the last key of the loop, so it stands for the values kept only in memory. Once
    // there is room again, it must be in the file too.
    EXPECT_EQ(store.getString("key199"), std::string(1000, 'v'));
    EXPECT_EQ(store.savingStatus().state, SavingStatus::State::NotSaving);
    EXPECT_EQ(capturedAt(log::Level::Error).size(), 1u);

    disk->removeFiller();
    // A single small write is enough to bring everything kept to the disk, so level is 2 there
    // although its own write failed.
    EXPECT_TRUE(store.set("gold", 100));
    EXPECT_EQ(onDisk(file, "level"), 2);
    SettingsStore reopened(file);
    EXPECT_EQ(reopened.getString("key199"), std::string(1000, 'v'));
    EXPECT_EQ(reopened.getInt("gold"), 100);
}

} // namespace
} // namespace bt::test
