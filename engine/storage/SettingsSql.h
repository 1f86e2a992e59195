#pragma once
// The settings table and the SQL around it, shared by the live store, the check of a store's
// files and the last-good copy.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace bt {

using SettingValue = std::variant<int, float, std::string>;
using SettingEntries = std::vector<std::pair<std::string, SettingValue>>;

namespace settings_sql {

inline constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";
inline constexpr const char* kSelect = "SELECT value FROM settings WHERE key = ?1";
inline constexpr const char* kUpsert =
    "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
inline constexpr const char* kRemove = "DELETE FROM settings WHERE key = ?1";
inline constexpr const char* kRemoveAll = "DELETE FROM settings";
inline constexpr const char* kSelectAll = "SELECT key, value FROM settings ORDER BY key";

bool exec(sqlite3* db, const char* sql);
// The first column of the first row of `sql` as text ("" when there is none); every row's
// first column joined by newlines when `allRows`.
bool queryText(sqlite3* db, const char* sql, std::string& out, bool allRows = false);
// A value column as a setting (nothing for NULL or a blob, which the store never writes).
std::optional<SettingValue> columnValue(sqlite3_stmt* stmt, int column);
void bindValue(sqlite3_stmt* stmt, int index, const SettingValue& value);
void bindText(sqlite3_stmt* stmt, int index, std::string_view text);

// Every key and value, ordered by key. False (with `error` set) when the table cannot be read
// to its end.
bool readEntries(sqlite3* db, SettingEntries& out, std::string& error);
// Writes `entries` in one transaction. False (with `error` set, nothing written) on failure.
bool writeEntries(sqlite3* db, const SettingEntries& entries, std::string& error);

// SQLite's message for the connection's last failure.
std::string lastError(sqlite3* db);
// Result codes that mean the file's content is damaged (not busy, locked or unwritable).
bool isDamage(int code);

} // namespace settings_sql
} // namespace bt
