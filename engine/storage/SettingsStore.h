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
// Keys and values are always bound as parameters, never spliced into SQL.
#include <chrono>
#include <filesystem>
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

    // Writes are durable when they return, so there is nothing left to write here (folding the
    // write-ahead log into the main file on every save would triple the cost of each write;
    // SQLite folds it every 1000 pages and on close). True when every write since the last
    // save() reached the disk; a failed one (already logged) makes it false once. Always false
    // for a store kept in memory (isPersistent() false): its writes last for this run only.
    bool save();
    bool flush() { return save(); }

private:
    class Statement;
    struct Statements;
    enum class Operation { Upsert, Remove, RemoveAll };

    // Opening is also what a read that finds damage falls back on, so the state it sets is
    // mutable: a const read may repair the store under it.
    void openFromDisk() const;
    void recover(const StoreCheck& check) const;
    bool openLive(std::string& failure, int& code) const;
    void openInMemory(const SettingEntries& entries) const;
    bool prepare() const;
    void close() const;
    // After a failed step: true when the failure was damage and the store was reopened, so the
    // caller may try once more.
    bool recoverFromDamage(int code) const;
    bool write(Operation operation, std::string_view what, std::string_view key, const SettingValue* value);
    bool reportFailure(std::string_view what, std::string_view key) const;
    void afterWrite();

    std::filesystem::path file_;
    JournalMode journal_;
    mutable sqlite3* db_ = nullptr;
    mutable std::unique_ptr<Statements> statements_;
    mutable bool persistent_ = false;
    mutable bool readOnly_ = false;
    mutable bool restored_ = false;
    mutable std::filesystem::path setAside_;
    bool writeFailed_ = false;
    std::chrono::milliseconds lastGoodInterval_{5000};
    mutable bool lastGoodPending_ = false;
    std::chrono::steady_clock::time_point lastGoodWritten_{};
};

} // namespace bt
