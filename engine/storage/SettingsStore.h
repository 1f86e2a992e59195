#pragma once
// Stored settings: ints, floats and strings under text keys, in one SQLite file.
//
// Every write is one committed transaction with synchronous=FULL: when set(), deleteKey() or
// deleteAll() returns true the change survives a crash or a power cut. Reads go to the file's
// current content (there is no cache to disagree with it).
//
// Before the file is opened for writing, a copy of it is checked (StoreCheck.h): a store that
// is damaged (garbage, truncated, fails the full integrity check, not a settings store, a
// folder in its place, a garbage "-wal" or "-shm") is moved aside untouched as
// "<name>.damaged-<timestamp>" with its companions, one error is logged, and the store starts
// from its last-good copy "<name>.last-good" (or from nothing when there is none). A read or
// write that finds damage later does the same and is then retried.
//
// The last-good copy is written with SQLite's backup interface after a write, at most once per
// lastGoodInterval(), and when the store closes.
//
// A file that cannot be written (read-only) or is busy stays where it is: its values are read
// and the store runs in memory for this run, with one error in the log.
//
// A write that fails on an open store (the disk is full, another program holds the file) is
// kept in memory: reads show it for the rest of the run, one error says that progress is not
// being saved and why, and the next write that succeeds stores every change kept so, in the
// same transaction, so the disk holds the whole state again.
//
// Every durable change goes through commit(): one transaction, all or nothing.
//
// Keys and values are always bound as parameters, never spliced into SQL.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/storage/SettingsSql.h"

struct sqlite3;

namespace bt {

struct StoreCheck;

// One change of a commit: a value to store under `key`, or (no value) the key to remove.
struct SettingChange {
    std::string key;
    std::optional<SettingValue> value;
};
using SettingChanges = std::vector<SettingChange>;

// Whether this run's changes reach the disk, for whoever tells the player. `serial` grows by one
// at every change of state, so a watcher sees each once.
struct SavingStatus {
    enum class State {
        Saving,    // every change is stored
        NotKept,   // the file could not be used (read-only, busy, no file): changes last this run only
        NotSaving, // writes fail (a full disk...): changes are kept in memory and stored once writes succeed
    };
    State state = State::Saving;
    std::string reason; // why, for NotKept and NotSaving
    std::uint64_t serial = 0;
};

// WAL commits append to one log file and sync it once; a rollback journal syncs the journal
// and the database on every commit. bench/storage measures both; WAL is the default.
enum class JournalMode { Wal, Rollback };

class SettingsStore {
public:
    explicit SettingsStore(std::filesystem::path file, JournalMode journal = JournalMode::Wal);
    // Writes the last-good copy when a write is not in it yet.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    const std::filesystem::path& file() const { return file_; }
    // False when the file could not be used and the settings live in memory for this run.
    bool isPersistent() const { return persistent_; }
    // True when the file could not be written: its values were read, changes are not kept.
    bool isReadOnly() const { return readOnly_; }
    // The file a damaged store was last moved to (empty when none was).
    const std::filesystem::path& setAsideFile() const { return setAside_; }
    // True when the values came from the last-good copy because the store was damaged or gone.
    bool restoredFromLastGood() const { return restored_; }

    // "<file>.last-good".
    std::filesystem::path lastGoodFile() const;
    std::chrono::milliseconds lastGoodInterval() const { return lastGoodInterval_; }
    void setLastGoodInterval(std::chrono::milliseconds interval) { lastGoodInterval_ = interval; }
    // Writes the last-good copy now (a store in memory has none). False, logged, on failure.
    bool writeLastGood();

    // The stored value, or the absent value (0, 0.0, "") when the key is missing or holds
    // another type.
    int getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    std::string getString(std::string_view key) const;
    std::optional<SettingValue> get(std::string_view key) const;
    bool has(std::string_view key) const;
    // Every stored key and value, ordered by key.
    std::vector<std::pair<std::string, SettingValue>> entries() const;

    // Writes and commits; true once the change is durable. A failure is logged and leaves the
    // stored value as it was. A float that is not a number is refused (SQLite cannot keep NaN).
    bool set(std::string_view key, int value);
    bool set(std::string_view key, float value);
    bool set(std::string_view key, std::string_view value);
    bool set(std::string_view key, const char* value) { return set(key, std::string_view(value)); }
    // Spelled out so that a double or a bool does not silently pick one of the above.
    bool set(std::string_view key, double value) = delete;
    bool set(std::string_view key, bool value) = delete;

    bool deleteKey(std::string_view key);
    bool deleteAll();
    // Stores every change in one transaction: after a crash the disk holds all of them or none.
    // True once durable; a failure is logged (once while writes keep failing) and the changes are
    // kept in memory for this run, to be stored with the next write that succeeds.
    bool commit(const SettingChanges& changes);

    // Writes are durable when they return, so there is nothing left to write here (folding the
    // write-ahead log into the main file on every save would triple the cost of each write;
    // SQLite folds it every 1000 pages and on close). True when every write since the last
    // save() reached the disk; a failed one (already logged) makes it false once. Always false
    // for a store kept in memory (isPersistent() false): its writes last for this run only.
    bool save();
    bool flush() { return save(); }

    const SavingStatus& savingStatus() const { return status_; }
    // True while changes of this run wait in memory for a write that succeeds.
    bool hasUnsavedChanges() const { return clearedUnsaved_ || !unsaved_.empty(); }

private:
    class Statement;
    struct Statements;

    // Opening is also what a read that finds damage falls back on, so the state it sets is
    // mutable: a const read may repair the store under it.
    void openFromDisk() const;
    void recover(const StoreCheck& check) const;
    bool openLive(std::string& failure, int& code) const;
    void openInMemory(const SettingEntries& entries, const std::string& reason) const;
    bool prepare() const;
    void close() const;
    // After a failed step: true when the failure was damage and the store was reopened, so the
    // caller may try once more.
    bool recoverFromDamage(int code) const;
    // Every write comes here: the changes kept from failed writes, then `changes` (after removing
    // every key when `clearAll`), in one transaction that ends durably on the disk.
    bool store(bool clearAll, const SettingChanges& changes, std::string_view what);
    // The one durable commit of the store. SQLite's result code (SQLITE_OK once durable).
    int commitDurably(bool clearAll, const SettingChanges& changes);
    void keepUnsaved(bool clearAll, const SettingChanges& changes);
    std::string failureText(std::string_view what) const;
    bool reportFailure(std::string_view what, std::string_view key) const;
    void afterWrite();
    void setStatus(SavingStatus::State state, std::string reason) const;

    std::filesystem::path file_;
    JournalMode journal_;
    mutable sqlite3* db_ = nullptr;
    mutable std::unique_ptr<Statements> statements_;
    mutable bool persistent_ = false;
    mutable bool readOnly_ = false;
    mutable bool restored_ = false;
    mutable std::filesystem::path setAside_;
    bool writeFailed_ = false;
    // Changes of this run not on the disk (no value: removed); `clearedUnsaved_`: every key on
    // the disk was removed since.
    std::map<std::string, std::optional<SettingValue>, std::less<>> unsaved_;
    bool clearedUnsaved_ = false;
    mutable SavingStatus status_;
    std::string lastFailure_; // SQLite's message for the last failed commit
    std::chrono::milliseconds lastGoodInterval_{5000};
    mutable bool lastGoodPending_ = false;
    std::chrono::steady_clock::time_point lastGoodWritten_{};
};

} // namespace bt
