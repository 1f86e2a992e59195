// What the store does with files a crash, a disk or a careless hand damaged: the player's files
// are kept aside byte for byte, one error is logged, and the game starts from the last-good copy.
#include <map>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Resources.h"
#include "engine/storage/SettingsStore.h"
#include "engine/storage/StoreCheck.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace bt::test {
namespace {

namespace fs = std::filesystem;

// SQLite's main file, write-ahead log and shared-memory index. The empty suffix stands for the
// main file itself, so one loop over this list reaches the whole store, also under another base
// name such as a set-aside one.
const std::vector<std::string> kParts{"", "-wal", "-shm"};

// Takes the path by value, so concat changes a copy and the caller's path stays as it was. concat
// adds no separator: "settings.db" and "-wal" give "settings.db-wal".
fs::path withSuffix(fs::path file, const std::string& suffix) { return file.concat(suffix); }

class SettingsDamageTest : public StorageTest {
protected:
    fs::path file() const { return dir / "settings.db"; }
    fs::path lastGood() const { return withSuffix(file(), ".last-good"); }

    // A store holding the player's progress (and enough filler for several pages), closed
    // cleanly: its last-good copy holds the same.
    void makeStore() {
        SettingsStore store(file());
        store.set("gold", 900);
        store.set("level", 3);
        for (int i = 0; i < 100; ++i) store.set("filler" + std::to_string(i), std::string(100, 'f'));
    }
    // The same store as a crash leaves it: the last writes only in its "-wal", with its "-shm".
    void makeCrashedStore() {
        makeStore();
        const fs::path kept = dir / "kept";
        fs::create_directories(kept);
        {
            SettingsStore store(file());
            store.setLastGoodInterval(std::chrono::hours(1));
            store.set("gold", 1); // a write of the same value writes nothing
            store.set("gold", 900);
            // The files must be copied while the store is open: when SQLite closes the last
            // connection cleanly, it moves the log into the main file and deletes "-wal" and
            // "-shm".
            for (const std::string& part : kParts) fs::copy_file(withSuffix(file(), part), kept / ("settings.db" + part));
            fs::remove(lastGood()); // the closing store's copy would be newer than the crash
        }
        for (const std::string& part : kParts) fs::rename(kept / ("settings.db" + part), withSuffix(file(), part));
        fs::remove(kept);
        makeLastGoodFromFilesAsTheyAre();
    }
    // Opens a store on a copy in another folder and takes the last-good file that store writes.
    // Opening and closing a store on the real files would empty their "-wal", the very state the
    // crash cases need.
    void makeLastGoodFromFilesAsTheyAre() {
        const fs::path copyDir = dir / "copy";
        fs::create_directories(copyDir);
        for (const std::string& part : kParts)
            if (fs::exists(withSuffix(file(), part))) fs::copy_file(withSuffix(file(), part), copyDir / ("settings.db" + part));
        { SettingsStore store(copyDir / "settings.db"); }
        fs::copy_file(copyDir / "settings.db.last-good", lastGood(), fs::copy_options::overwrite_existing);
        fs::remove_all(copyDir);
    }

    // Every part of the store as bytes, or "<folder>" for a folder.
    std::map<std::string, std::string> snapshot(const fs::path& base) const {
        // A part that does not exist gets no entry, so comparing two snapshots also compares which
        // parts there are, and size() counts them.
        std::map<std::string, std::string> parts;
        for (const std::string& part : kParts) {
            const fs::path p = withSuffix(base, part);
            if (fs::is_directory(p)) parts[part] = "<folder>";
            else if (fs::exists(p)) parts[part] = readFile(p).value_or("<unreadable>");
        }
        return parts;
    }
    // Gives nullopt when the copy has no gold. A gold that is not an int makes std::get throw.
    std::optional<int> lastGoodGold() const {
        const StoreCheck check = checkStore(lastGood());
        for (const auto& [key, value] : check.entries)
            if (key == "gold") return std::get<int>(value);
        return std::nullopt;
    }
};

// Inverts the eight bits of one byte, so the byte surely changes and the size stays: 0x53 becomes
// 0xAC. Opening with in and out together keeps the content, where out alone would empty the file.
void flipByte(const fs::path& file, std::streamoff at) {
    std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
    io.seekg(at);
    const char c = static_cast<char>(io.get());
    // Reading moved the shared file position one on, and a stream needs a seek between a read and
    // a write.
    io.seekp(at);
    io.put(static_cast<char>(~c));
}

// Writes a repeatable pattern of the same length: bytes 0, 1 and 2 become 7, 138 and 18 (269 %
// 251). The size is read first because opening with trunc sets it to 0.
void overwriteWithGarbage(const fs::path& file) {
    const auto size = fs::file_size(file);
    std::string garbage(size, '\0');
    for (std::size_t i = 0; i < size; ++i) garbage[i] = static_cast<char>((i * 131 + 7) % 251);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << garbage;
}

struct DamageCase {
    const char* name;
    bool crashed; // start from a store with a live -wal and -shm
    std::function<void(const fs::path&)> damage;
    int goldWithoutLastGood; // what a start without any last-good copy shows (-1: not checked)
    // An empty file with no copy beside it is what a crash leaves between creating a store and
    // its first write: nothing was lost, so it is simply used.
    bool damageWithoutLastGood = true;
};

// The flips hit SQLite's file header: bytes 0 and 7 lie in its magic text, and bytes 16 and 17
// hold the page size, so 4096 (0x10 0x00) turns into 0xEF 0xFF, which is no power of two. Garbage
// in "-shm" costs no data even without a copy, since SQLite can rebuild that index from the log:
// gold stays 900.
const DamageCase kDamage[] = {
    {"zero length", false, [](const fs::path& f) { fs::resize_file(f, 0); }, 0, false},
    {"truncated", false, [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2 + 100); }, 0},
    {"flipped magic bytes", false, [](const fs::path& f) { flipByte(f, 0), flipByte(f, 7); }, 0},
    {"flipped page size", false, [](const fs::path& f) { flipByte(f, 16), flipByte(f, 17); }, 0},
    {"garbage in -wal", true, [](const fs::path& f) { overwriteWithGarbage(withSuffix(f, "-wal")); }, -1},
    {"garbage in -shm", true, [](const fs::path& f) { overwriteWithGarbage(withSuffix(f, "-shm")); }, 900},
    {"a picture in its place", false,
     [](const fs::path& f) {
         std::ofstream(f, std::ios::binary | std::ios::trunc) << "\x89PNG\r\n\x1a\n" << std::string(5000, '\x11');
     },
     0},
    {"another program's database", false,
     [](const fs::path& f) {
         fs::remove(f);
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('ann', 3)", nullptr,
                      nullptr, nullptr);
         sqlite3_close(db);
     },
     0},
    {"wrong settings table", false,
     [](const fs::path& f) {
         // The new table has the right name but the columns name and v instead of key and value,
         // so the 5 in it must not show up as gold: the expected value is 0.
         fs::remove(f);
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE settings (name TEXT, v); INSERT INTO settings VALUES ('gold', 5)", nullptr, nullptr,
                      nullptr);
         sqlite3_close(db);
     },
     0},
    {"a folder in its place", false,
     [](const fs::path& f) {
         // create_directories cannot put a folder where a file stands. The inner folder keeps it
         // from being empty, so a plain remove would fail on it.
         fs::remove(f);
         fs::create_directories(f / "inside");
     },
     0},
};

// Runs the table twice, with and without a last-good copy. The order inside a round matters:
// build, remove the copy if asked, damage, take the snapshot, clear the log, and only then open
// the store. That way before holds the damaged bytes and the log holds just what the opening said.
TEST_F(SettingsDamageTest, DamageIsKeptAsideUntouchedAndTheLastGoodCopyComesBack) {
    for (const bool withLastGood : {true, false}) {
        for (const DamageCase& c : kDamage) {
            SCOPED_TRACE(std::string(c.name) + (withLastGood ? ", with a last-good copy" : ", without a last-good copy"));
            // The rounds share one folder, so files set aside by the round before would spoil the
            // count at the end.
            fs::remove_all(dir);
            fs::create_directories(dir);
            if (c.crashed) makeCrashedStore();
            else makeStore();
            ASSERT_EQ(lastGoodGold(), 900);
            if (!withLastGood) fs::remove(lastGood());
            c.damage(file());
            const auto before = snapshot(file());
            log::clearCaptured();
            if (!withLastGood && !c.damageWithoutLastGood) {
                SettingsStore store(file());
                EXPECT_TRUE(store.isPersistent());
                EXPECT_TRUE(capturedAt(log::Level::Error).empty());
                EXPECT_TRUE(store.entries().empty());
                continue;
            }
            {
                SettingsStore store(file());
                EXPECT_TRUE(store.isPersistent());
                EXPECT_EQ(capturedAt(log::Level::Error).size(), 1u) << testing::PrintToString(capturedAt(log::Level::Error));
                EXPECT_TRUE(logged(log::Level::Error, "is damaged"));
                EXPECT_TRUE(logged(log::Level::Error, file().string()));
                ASSERT_FALSE(store.setAsideFile().empty());
                // snapshot finds the companions by adding "-wal" and "-shm" to the new base name,
                // so they must have moved under the same name as the main file.
                EXPECT_EQ(snapshot(store.setAsideFile()), before) << "the set-aside files are the originals, byte for byte";
                if (withLastGood) {
                    EXPECT_EQ(store.getInt("gold"), 900);
                    EXPECT_EQ(store.getInt("level"), 3);
                    // A damaged "-shm" leaves the main file and the log intact, so the store goes
                    // on with its own data and the message says so.
                    EXPECT_TRUE(logged(log::Level::Error, std::string(c.name) == "garbage in -shm" ? "the store itself is sound"
                                                                                                  : "started from the last-good copy"));
                } else if (c.goldWithoutLastGood >= 0) {
                    EXPECT_EQ(store.getInt("gold"), c.goldWithoutLastGood);
                }
                EXPECT_TRUE(store.set("gold", 950));
            }
            log::clearCaptured();
            SettingsStore reopened(file());
            EXPECT_EQ(reopened.getInt("gold"), 950);
            EXPECT_TRUE(capturedAt(log::Level::Error).empty()) << testing::PrintToString(capturedAt(log::Level::Error));
            // One file per part that was there and none from the second opening: 3 for a crashed
            // store with its three parts, 1 where just the main file stood.
            EXPECT_EQ(filesContaining(".damaged-").size(), before.size());
        }
    }
}

// An index that disagrees with its table passes SQLite's quick check, but reading the key
// through the index says "database disk image is malformed".
void removeRowBehindTheIndex(const fs::path& file, const char* key) {
    // Adds a second schema entry, alias, with the root page of settings but no index. After a
    // reopen, which makes SQLite read the schema anew, a DELETE through alias takes the row out of
    // the shared table pages while the index on key keeps its entry. Then alias leaves the schema
    // again, so the file looks like a normal store.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA writable_schema=ON;"
                           "INSERT INTO sqlite_schema (type, name, tbl_name, rootpage, sql) SELECT 'table', 'alias', "
                           "'alias', rootpage, 'CREATE TABLE alias (key, value)' FROM sqlite_schema WHERE name = 'settings'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const std::string sqlText = std::string("DELETE FROM alias WHERE key = '") + key +
                                "'; PRAGMA writable_schema=ON; DELETE FROM sqlite_schema WHERE name = 'alias'";
    ASSERT_EQ(sqlite3_exec(db, sqlText.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    std::string quick;
    // quick_check does not compare index content with table content, so it answers with the single
    // row "ok". The callback keeps the last row it gets.
    sqlite3_exec(
        db, "PRAGMA quick_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &quick, nullptr);
    EXPECT_EQ(quick, "ok") << "the fixture must pass the quick check";
    sqlite3_close(db);
}

TEST_F(SettingsDamageTest, AStoreThatPassesTheQuickCheckButCannotBeReadIsDamageAtOpen) {
    makeStore();
    removeRowBehindTheIndex(file(), "gold");
    const auto before = snapshot(file());
    log::clearCaptured();
    SettingsStore store(file());
    EXPECT_EQ(store.getInt("gold"), 900);
    EXPECT_TRUE(store.restoredFromLastGood());
    EXPECT_EQ(capturedAt(log::Level::Error).size(), 1u) << testing::PrintToString(capturedAt(log::Level::Error));
    ASSERT_FALSE(store.setAsideFile().empty());
    EXPECT_EQ(snapshot(store.setAsideFile()), before);
}

TEST_F(SettingsDamageTest, AReadThatFindsDamageLaterSetsTheStoreAsideAndComesBack) {
    SettingsStore store(file());
    // With no interval the copy follows the writes, so it holds gold and level before the damage
    // is done under the open store.
    store.setLastGoodInterval(std::chrono::milliseconds(0));
    ASSERT_TRUE(store.set("gold", 900));
    ASSERT_TRUE(store.set("level", 3));
    removeRowBehindTheIndex(file(), "gold");
    log::clearCaptured();
    // The read itself meets the damage, brings the last-good copy in and still answers 900 instead
    // of the default 0.
    EXPECT_EQ(store.getInt("gold"), 900);
    EXPECT_TRUE(store.restoredFromLastGood());
    EXPECT_FALSE(store.setAsideFile().empty());
    EXPECT_EQ(capturedAt(log::Level::Error).size(), 1u) << testing::PrintToString(capturedAt(log::Level::Error));
    EXPECT_TRUE(store.set("gold", 901)); // the store goes on
    EXPECT_EQ(store.getInt("gold"), 901);
}

TEST_F(SettingsDamageTest, TheLastGoodCopyIsWrittenAtMostOncePerIntervalAndAtClose) {
    {
        SettingsStore store(file());
        EXPECT_TRUE(fs::exists(lastGood())) << "a store without a copy gets one when it opens";
        store.setLastGoodInterval(std::chrono::milliseconds(0));
        store.set("gold", 1);
        EXPECT_EQ(lastGoodGold(), 1);
        store.setLastGoodInterval(std::chrono::hours(1));
        store.set("gold", 2);
        EXPECT_EQ(lastGoodGold(), 1) << "not again within the interval";
    }
    EXPECT_EQ(lastGoodGold(), 2) << "the store's close writes what the copy lacked";
    EXPECT_FALSE(fs::exists(withSuffix(lastGood(), ".tmp")));
}

TEST_F(SettingsDamageTest, AStoreGoneFromBesideItsLastGoodCopyComesBackFromIt) {
    makeStore();
    fs::remove(file());
    log::clearCaptured();
    SettingsStore store(file());
    EXPECT_EQ(store.getInt("gold"), 900);
    EXPECT_TRUE(store.restoredFromLastGood());
    EXPECT_TRUE(logged(log::Level::Warning, "is missing; started from the last-good copy"));
}

// A store the player cannot write (run as another user when the tests run as root, whom file
// modes do not stop).
TEST_F(SettingsDamageTest, AReadOnlyStoreShowsItsValuesAndSaysOnceThatChangesAreNotKept) {
    makeStore();
    // Without the copy the values can come only from the read-only file, and the last check can
    // show that no new copy was made.
    fs::remove(lastGood());
    fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    // Creating, renaming or deleting a file needs write permission on its folder, so 0555 also
    // rules out a new "-wal", a set-aside file or a last-good copy.
    chmod(dir.c_str(), 0555);
    const auto before = snapshot(file());
    // The child gives up its rights for good, which the test process must not do. A failed EXPECT
    // there would not reach the parent, so the child gathers bits and returns them as its exit
    // code: wrong values and a wrong log give 1 | 16 = 17.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, since a process that has given up root may no longer change it. 90
        // cannot be mistaken for a result, as the bits add up to 31 at most.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        log::clearCaptured();
        int failed = 0;
        {
            SettingsStore store(file());
            if (store.getInt("gold") != 900 || store.getInt("level") != 3) failed |= 1;
            if (store.isPersistent() || !store.isReadOnly()) failed |= 2;
            if (!store.set("gold", 1000) || store.getInt("gold") != 1000) failed |= 4; // the run goes on
            if (store.save()) failed |= 8;
        }
        // Counted after the store has closed, so a second error logged by closing would show as
        // well.
        if (capturedAt(log::Level::Error).size() != 1 || !log::capturedContains(log::Level::Error, "will not be kept")) failed |= 16;
        _exit(failed);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Comes before the ASSERT, which may end the test: without write permission on the folder its
    // files could not be removed.
    chmod(dir.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bits: 1 values, 2 read-only state, 4 writes in memory, 8 save, 16 one log line";
    EXPECT_EQ(snapshot(file()), before);
    EXPECT_TRUE(filesContaining(".damaged-").empty());
    EXPECT_FALSE(fs::exists(lastGood()));
}

} // namespace
} // namespace bt::test
