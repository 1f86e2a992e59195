#pragma once
// Stored settings: ints, floats and strings under text keys, in one SQLite file.
//
// Every write is one committed transaction with synchronous=FULL: when set(), deleteKey() or
// deleteAll() returns true the change survives a crash or a power cut. Reads go to the file's
// current content (there is no cache to disagree with it).
//
// A file that SQLite cannot read as a settings store (garbage, truncated, not a database, a
// folder in its place) is moved aside as "<name>.damaged-<timestamp>", an error is logged, and
// the store starts empty in a fresh file. A file that is only busy or read-only is left alone:
// the store then runs in memory for this run, with an error in the log.
//
// Keys and values are always bound as parameters, never spliced into SQL.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;

namespace bt {

using SettingValue = std::variant<int, float, std::string>;

// WAL commits append to one log file and sync it once; a rollback journal syncs the journal
// and the database on every commit. bench/storage measures both; WAL is the default.
enum class JournalMode { Wal, Rollback };

class SettingsStore {
public:
    explicit SettingsStore(std::filesystem::path file, JournalMode journal = JournalMode::Wal);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    const std::filesystem::path& file() const { return file_; }
    // False when the file could not be used and the settings live in memory for this run.
    bool isPersistent() const { return persistent_; }
    // The file a damaged store was moved to when this store opened (empty when none was).
    const std::filesystem::path& setAsideFile() const { return setAside_; }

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
    bool open(const std::filesystem::path& target, std::string& failure, int& code);
    void close();
    bool write(Statement& statement, std::string_view what, std::string_view key);
    bool reportFailure(std::string_view what, std::string_view key) const;

    std::filesystem::path file_;
    JournalMode journal_;
    sqlite3* db_ = nullptr;
    bool persistent_ = false;
    bool writeFailed_ = false;
    std::filesystem::path setAside_;
    struct Statements;
    std::unique_ptr<Statements> statements_;
};

} // namespace bt
