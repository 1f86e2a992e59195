/*
 * Checks that a SettingsStore keeps typed values on disk across a reopen, and that it stays usable
 * when its file is damaged, busy or locked against writing. Tests of persistence write through a
 * store in an inner block, whose end closes it, and then open a second store on the same path, so
 * the values read come from the file. Raw SQLite connections play the outside party: they read
 * what is committed, or hold a lock the store runs into. The log capture is shared, so the damage
 * loop clears it before the steps whose messages it checks.
 */
#include <cmath>
#include <sqlite3.h>

#include "engine/core/Resources.h"
#include "engine/storage/SettingsStore.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace bt::test {
namespace {

namespace fs = std::filesystem;

// WithParamInterface makes the TEST_P cases run once per journal mode. GetParam() has to go to
// each store such a test opens, or the mode under test would not be the one in use.
class SettingsStoreTest : public StorageTest, public ::testing::WithParamInterface<JournalMode> {
protected:
    fs::path file() const { return dir / "settings.db"; }
};

TEST_P(SettingsStoreTest, ValuesSurviveReopen) {
    {
        SettingsStore store(file(), GetParam());
        ASSERT_TRUE(store.isPersistent());
        EXPECT_TRUE(store.set("level", 3));
        EXPECT_TRUE(store.set("volume", 0.25f));
        EXPECT_TRUE(store.set("name", "Blue Tide"));
        EXPECT_TRUE(store.set("level", 4)); // overwrite
    }
    SettingsStore store(file(), GetParam());
    EXPECT_EQ(store.getInt("level"), 4);
    EXPECT_EQ(store.getFloat("volume"), 0.25f);
    EXPECT_EQ(store.getString("name"), "Blue Tide");
    EXPECT_FALSE(logged(log::Level::Error, ""));
}

TEST_P(SettingsStoreTest, EveryWriteIsCommittedBeforeItReturns) {
    SettingsStore store(file(), GetParam());
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file().c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Looks through a second connection, which sees only committed data; -1 stands for no row.
    // Finalizing the statement ends the read, so it neither blocks the store's next write in
    // rollback mode nor keeps an old view of the file.
    auto readBack = [&](const char* key) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(reader, "SELECT value FROM settings WHERE key = ?1", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        const int value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        return value;
    };
    ASSERT_TRUE(store.set("gold", 120));
    EXPECT_EQ(readBack("gold"), 120);
    ASSERT_TRUE(store.deleteKey("gold"));
    EXPECT_EQ(readBack("gold"), -1);
    sqlite3_close(reader);
}

// The generator gives readable test names such as ValuesSurviveReopen/Wal, which gtest requires to
// be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(JournalModes, SettingsStoreTest, ::testing::Values(JournalMode::Wal, JournalMode::Rollback),
                         [](const auto& info) { return info.param == JournalMode::Wal ? "Wal" : "Rollback"; });

using SettingsTypesTest = StorageTest;

TEST_F(SettingsTypesTest, EachKeyKeepsItsTypeAndOtherTypesReadAsAbsent) {
    SettingsStore store(dir / "settings.db");
    store.set("i", -7);
    store.set("f", 2.5f);
    store.set("s", "text");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    };
    // Numbers are not converted: the 2.5 stored under "f" reads as int 0, not 2. A wrong type
    // gives the same default as a missing key, and has() tells the two apart.
    const Case cases[] = {
        {"i", -7, 0.0f, ""},
        {"f", 0, 2.5f, ""},
        {"s", 0, 0.0f, "text"},
        {"missing", 0, 0.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.getInt(c.key), c.asInt);
        EXPECT_EQ(store.getFloat(c.key), c.asFloat);
        EXPECT_EQ(store.getString(c.key), c.asString);
        EXPECT_EQ(store.has(c.key), std::string(c.key) != "missing");
    }
    // Writing another type replaces the value and its type.
    store.set("i", "now a text");
    EXPECT_EQ(store.getInt("i"), 0);
    EXPECT_EQ(store.getString("i"), "now a text");
}

TEST_F(SettingsTypesTest, KeysAndTextsAreStoredVerbatim) {
    // Pasted into SQL text, this key would close the string and drop the table; the five entries
    // counted at the end show that it stayed plain data.
    const std::string hostile = "x'); DROP TABLE settings; --";
    // The length is given because a constructor from a plain literal would stop at the NUL and
    // keep just "a".
    const std::string withNul("a\0b", 3);
    {
        SettingsStore store(dir / "settings.db");
        EXPECT_TRUE(store.set(hostile, hostile));
        EXPECT_TRUE(store.set("名字", "蓝潮"));
        EXPECT_TRUE(store.set("", "empty key"));
        EXPECT_TRUE(store.set("nul", withNul));
        EXPECT_TRUE(store.set("empty", ""));
    }
    SettingsStore store(dir / "settings.db");
    EXPECT_EQ(store.getString(hostile), hostile);
    EXPECT_EQ(store.getString("名字"), "蓝潮");
    EXPECT_EQ(store.getString(""), "empty key");
    EXPECT_EQ(store.getString("nul"), withNul);
    // getString gives "" for an absent key too, so has() is what shows that the empty text was
    // stored.
    EXPECT_TRUE(store.has("empty"));
    EXPECT_EQ(store.entries().size(), 5u);
}

TEST_F(SettingsTypesTest, ExtremeNumbersRoundTripAndNaNIsRefused) {
    SettingsStore store(dir / "settings.db");
    // The smallest int is written as a subtraction because 2147483648 alone does not fit an int.
    const int ints[] = {0, 1, -1, 2147483647, -2147483647 - 1};
    for (int v : ints) {
        ASSERT_TRUE(store.set("n", v));
        EXPECT_EQ(store.getInt("n"), v);
    }
    const float floats[] = {0.1f, -0.0f, 3.4028235e38f, 1.0e-45f, INFINITY};
    for (float v : floats) {
        ASSERT_TRUE(store.set("x", v));
        EXPECT_EQ(store.getFloat("x"), v);
    }
    // NaN equals nothing, not even itself, so the check below compares with INFINITY, the last
    // value the loop stored, to show that the refused write changed nothing.
    EXPECT_FALSE(store.set("x", NAN));
    EXPECT_TRUE(logged(log::Level::Error, "not a number"));
    EXPECT_EQ(store.getFloat("x"), INFINITY); // the previous value stays
}

TEST_F(SettingsTypesTest, DeleteKeyAndDeleteAllLastAcrossReopen) {
    {
        SettingsStore store(dir / "settings.db");
        store.set("a", 1);
        store.set("b", 2.0f);
        store.set("c", "3");
        EXPECT_TRUE(store.deleteKey("a"));
        // Deleting a key that is not there counts as success: the wanted state is already reached.
        EXPECT_TRUE(store.deleteKey("never there"));
        EXPECT_FALSE(store.has("a"));
        EXPECT_TRUE(store.has("b"));
    }
    {
        SettingsStore store(dir / "settings.db");
        EXPECT_FALSE(store.has("a"));
        EXPECT_TRUE(store.deleteAll());
        EXPECT_TRUE(store.entries().empty());
        EXPECT_TRUE(store.set("after", 5)); // still usable
    }
    SettingsStore store(dir / "settings.db");
    // One entry: a, b and c are gone from the file, not merely from the memory of the stores that
    // deleted them.
    ASSERT_EQ(store.entries().size(), 1u);
    EXPECT_EQ(store.getInt("after"), 5);
}

// A file the store cannot use is set aside (kept, never deleted) and, without a last-good copy,
// a fresh store works.
using DamagedSettingsTest = StorageTest;

TEST_F(DamagedSettingsTest, DamagedFilesAreSetAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    const Case cases[] = {
        {"garbage bytes", [](const fs::path& f) { writeBytes(f, std::string(3000, '\x5a') + "not a database"); }},
        {"truncated store",
         [](const fs::path& f) {
             {
                 // 300 values of 100 bytes make 30,000 bytes, so cutting the file in half removes
                 // pages in use.
                 SettingsStore store(f);
                 for (int i = 0; i < 300; ++i) store.set("key" + std::to_string(i), std::string(100, 'v'));
             }
             fs::remove(fs::path(f).concat(".last-good")); // no copy to come back from: a fresh start
             fs::resize_file(f, fs::file_size(f) / 2);
         }},
        {"overwritten page",
         [](const fs::path& f) {
             {
                 SettingsStore store(f);
                 for (int i = 0; i < 300; ++i) store.set("key" + std::to_string(i), std::string(100, 'v'));
             }
             fs::remove(fs::path(f).concat(".last-good")); // no copy to come back from: a fresh start
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             // Byte 4106 lies ten bytes into the second page if pages are 4096 bytes long. The
             // header in the first page stays intact, so the start of the file does not give the
             // damage away.
             io.seekp(4096 + 10);
             io << std::string(2000, '\xff');
         }},
        {"folder in its place", [](const fs::path& f) { fs::create_directories(f / "inside"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        log::clearCaptured();
        const fs::path file = dir / "settings.db";
        c.damage(file);
        {
            SettingsStore store(file);
            EXPECT_TRUE(store.isPersistent());
            EXPECT_TRUE(logged(log::Level::Error, "is damaged"));
            EXPECT_TRUE(logged(log::Level::Error, file.string()));
            EXPECT_TRUE(store.entries().empty());
            ASSERT_FALSE(store.setAsideFile().empty());
            EXPECT_TRUE(fs::exists(store.setAsideFile()));
            EXPECT_NE(store.setAsideFile().filename().string().find("settings.db.damaged-"), std::string::npos);
            EXPECT_TRUE(store.set("level", 2));
        }
        log::clearCaptured();
        // The second opening must find a sound store: the 2 comes from the file, and another
        // set-aside file would raise the count below from 1 to 2.
        SettingsStore reopened(file);
        EXPECT_EQ(reopened.getInt("level"), 2);
        EXPECT_FALSE(logged(log::Level::Error, ""));
        EXPECT_EQ(filesContaining(".damaged-").size(), 1u) << "only the damaged file (and no companion) moved";
    }
}

TEST_F(DamagedSettingsTest, SetAsideBytesAreKeptAndRepeatedDamageGetsItsOwnName) {
    const fs::path file = dir / "settings.db";
    const std::string garbage = "garbage that is not SQLite, but may be someone's only copy";
    writeBytes(file, garbage);
    fs::path first;
    {
        SettingsStore store(file);
        first = store.setAsideFile();
    }
    EXPECT_EQ(readFile(first).value_or(""), garbage);
    // The first store left a fresh database here, and new garbage replaces it, so the second store
    // has something else to set aside. Its name must differ, or the bytes kept first would be
    // overwritten.
    writeBytes(file, garbage + " again");
    SettingsStore store(file);
    EXPECT_NE(store.setAsideFile(), first);
    EXPECT_EQ(readFile(store.setAsideFile()).value_or(""), garbage + " again");
    EXPECT_EQ(readFile(first).value_or(""), garbage);
}

TEST_F(DamagedSettingsTest, ABusyFileIsNotMistakenForADamagedOne) {
    const fs::path file = dir / "settings.db";
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // The table and gold are committed first; the exclusive transaction then stays open and keeps
    // other connections out of the file. The store must take this for a busy file, since setting
    // it aside would take away a good one.
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
                           "INSERT INTO settings VALUES ('gold', 900);"
                           "BEGIN EXCLUSIVE; INSERT INTO settings VALUES ('held', 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        SettingsStore store(file);
        EXPECT_FALSE(store.isPersistent());
        EXPECT_TRUE(store.setAsideFile().empty());
        EXPECT_TRUE(logged(log::Level::Error, "kept in memory"));
        EXPECT_TRUE(store.set("level", 1)); // the run goes on in memory
        EXPECT_EQ(store.getInt("level"), 1);
        EXPECT_FALSE(store.save()); // but nothing of it is on the disk
    }
    // The rollback drops held and frees the lock, so the next store can read the 900 committed
    // before.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(filesContaining(".damaged-").empty());
    SettingsStore store(file);
    EXPECT_TRUE(store.isPersistent());
    EXPECT_EQ(store.getInt("gold"), 900);
}

TEST_F(DamagedSettingsTest, AWriteThatCannotCommitIsReportedAndKeptForTheRun) {
    const fs::path file = dir / "settings.db";
    SettingsStore store(file);
    ASSERT_TRUE(store.set("gold", 10));
    EXPECT_TRUE(store.save());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // An open exclusive transaction on another connection makes the store's next write fail
    // without harming the file.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(store.set("gold", 20));
    EXPECT_TRUE(logged(log::Level::Error, "cannot write \"gold\""));
    EXPECT_EQ(store.getInt("gold"), 20) << "the run goes on with what it wrote";
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The lock is gone, but the 20 is still only in memory, so save() answers false until a later
    // write succeeds and takes it along.
    EXPECT_FALSE(store.save()); // the failed write is reported
    EXPECT_TRUE(store.set("level", 1)); // and stored with the next one that succeeds
    EXPECT_TRUE(store.save());
    SettingsStore reopened(file);
    EXPECT_EQ(reopened.getInt("gold"), 20);
}

} // namespace
} // namespace bt::test
