#include "engine/storage/SettingsStore.h"

#include <cmath>
#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/storage/DurableFile.h"

namespace bt {

namespace fs = std::filesystem;

// One prepared statement, reset after every use.
class SettingsStore::Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt_); }

    bool prepare(sqlite3* db, const char* sql) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) == SQLITE_OK;
    }
    sqlite3_stmt* get() const { return stmt_; }
    void bindText(int index, std::string_view text) {
        // A null pointer would bind SQL NULL; an empty text is still a text.
        sqlite3_bind_text(stmt_, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    void bindInt(int index, int value) { sqlite3_bind_int64(stmt_, index, value); }
    void bindDouble(int index, double value) { sqlite3_bind_double(stmt_, index, value); }
    int step() { return sqlite3_step(stmt_); }
    void reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

struct SettingsStore::Statements {
    Statement select, upsert, remove, removeAll, all;
};

namespace {

// SQLite's own companions of a database file, moved aside together with it.
const std::vector<std::string> kCompanions{"-wal", "-shm", "-journal"};

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The first column of the first row of `sql` as text ("" when there is none).
bool queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        out = text ? text : "";
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// Failures that say nothing about the file's content: leave the file where it is.
bool isTransient(int code) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_NOMEM:
    case SQLITE_PERM:
        return true;
    default:
        return false;
    }
}

std::optional<SettingValue> columnValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: return SettingValue(static_cast<int>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT: return SettingValue(static_cast<float>(sqlite3_column_double(stmt, column)));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return SettingValue(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))));
    }
    default: return std::nullopt;
    }
}

} // namespace

SettingsStore::SettingsStore(fs::path file, JournalMode journal) : file_(std::move(file)), journal_(journal) {
    std::string failure;
    int code = SQLITE_OK;
    if (open(file_, failure, code)) {
        persistent_ = true;
        return;
    }
    std::error_code ec;
    const bool present = fs::exists(fs::symlink_status(file_, ec));
    if (present && !isTransient(code)) {
        std::string moveError;
        setAside_ = setAside(file_, moveError, kCompanions);
        if (setAside_.empty()) {
            log::error("stored settings file " + file_.string() + " is damaged (" + failure +
                       ") and cannot be moved aside (" + moveError + "); settings are kept in memory for this run");
        } else {
            log::error("stored settings file " + file_.string() + " is damaged (" + failure + "); moved it to " +
                       setAside_.string() + " and starting with empty settings");
            if (open(file_, failure, code)) {
                persistent_ = true;
                return;
            }
            log::error("cannot create a fresh stored settings file " + file_.string() + " (" + failure +
                       "); settings are kept in memory for this run");
        }
    } else {
        log::error("cannot open the stored settings file " + file_.string() + " (" + failure +
                   "); settings are kept in memory for this run");
    }
    if (!open(":memory:", failure, code)) log::error("cannot open an in-memory settings store: " + failure);
}

SettingsStore::~SettingsStore() { close(); }

void SettingsStore::close() {
    statements_.reset();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SettingsStore::open(const fs::path& target, std::string& failure, int& code) {
    close();
    const bool inMemory = target == ":memory:";
    std::error_code ec;
    if (!inMemory) fs::create_directories(target.parent_path(), ec);
    const bool existed = inMemory || fs::exists(target, ec);
    code = sqlite3_open_v2(target.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
    auto fail = [&](const std::string& step) {
        code = db_ ? sqlite3_extended_errcode(db_) : code;
        failure = step + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
        close();
        return false;
    };
    if (code != SQLITE_OK) return fail("open");
    // Another copy of the game may hold the file for a moment.
    sqlite3_busy_timeout(db_, 2000);
    sqlite3_extended_result_codes(db_, 1);

    std::string mode;
    const char* journalSql = journal_ == JournalMode::Wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE";
    if (!queryText(db_, journalSql, mode)) return fail("journal mode");
    if (!exec(db_, "PRAGMA synchronous=FULL")) return fail("synchronous mode");
    if (!exec(db_, "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)"))
        return fail("settings table");
    std::string check;
    if (!queryText(db_, "PRAGMA quick_check", check)) return fail("integrity check");
    if (check != "ok") {
        // The check can list hundreds of problems; the first names the kind of damage.
        const auto lineEnd = check.find('\n');
        failure = "integrity check: " + check.substr(0, lineEnd) + (lineEnd == std::string::npos ? "" : " ...");
        code = SQLITE_CORRUPT;
        close();
        return false;
    }

    statements_ = std::make_unique<Statements>();
    if (!statements_->select.prepare(db_, "SELECT value FROM settings WHERE key = ?1") ||
        !statements_->upsert.prepare(db_, "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                                          "ON CONFLICT (key) DO UPDATE SET value = excluded.value") ||
        !statements_->remove.prepare(db_, "DELETE FROM settings WHERE key = ?1") ||
        !statements_->removeAll.prepare(db_, "DELETE FROM settings") ||
        !statements_->all.prepare(db_, "SELECT key, value FROM settings ORDER BY key"))
        return fail("settings table layout");
    // A new file's name must be as durable as the first setting written into it.
    if (!existed) syncFolder(target.parent_path());
    return true;
}

std::optional<SettingValue> SettingsStore::get(std::string_view key) const {
    if (!statements_) return std::nullopt;
    Statement& s = statements_->select;
    s.bindText(1, key);
    std::optional<SettingValue> value;
    const int rc = s.step();
    if (rc == SQLITE_ROW) value = columnValue(s.get(), 0);
    else if (rc != SQLITE_DONE) reportFailure("read", key);
    s.reset();
    return value;
}

int SettingsStore::getInt(std::string_view key) const {
    auto v = get(key);
    return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : 0;
}

float SettingsStore::getFloat(std::string_view key) const {
    auto v = get(key);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : 0.0f;
}

std::string SettingsStore::getString(std::string_view key) const {
    auto v = get(key);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string();
}

bool SettingsStore::has(std::string_view key) const { return get(key).has_value(); }

std::vector<std::pair<std::string, SettingValue>> SettingsStore::entries() const {
    std::vector<std::pair<std::string, SettingValue>> out;
    if (!statements_) return out;
    Statement& s = statements_->all;
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        std::string keyText(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 0)));
        if (auto value = columnValue(s.get(), 1)) out.emplace_back(std::move(keyText), std::move(*value));
    }
    if (rc != SQLITE_DONE) reportFailure("list", "");
    s.reset();
    return out;
}

bool SettingsStore::write(Statement& statement, std::string_view what, std::string_view key) {
    const int rc = statement.step();
    statement.reset();
    if (rc == SQLITE_DONE) return true;
    writeFailed_ = true;
    return reportFailure(what, key);
}

bool SettingsStore::reportFailure(std::string_view what, std::string_view key) const {
    std::string message = "stored settings: cannot " + std::string(what);
    if (!key.empty()) message += " \"" + std::string(key) + "\"";
    message += " in " + file_.string() + ": " + (db_ ? sqlite3_errmsg(db_) : "the store is not open");
    log::error(message);
    return false;
}

bool SettingsStore::set(std::string_view key, int value) {
    if (!statements_) return reportFailure("write", key);
    Statement& s = statements_->upsert;
    s.bindText(1, key);
    s.bindInt(2, value);
    return write(s, "write", key);
}

bool SettingsStore::set(std::string_view key, float value) {
    if (std::isnan(value)) {
        log::error("stored settings: refused to write \"" + std::string(key) + "\": the value is not a number");
        return false;
    }
    if (!statements_) return reportFailure("write", key);
    Statement& s = statements_->upsert;
    s.bindText(1, key);
    s.bindDouble(2, static_cast<double>(value));
    return write(s, "write", key);
}

bool SettingsStore::set(std::string_view key, std::string_view value) {
    if (!statements_) return reportFailure("write", key);
    Statement& s = statements_->upsert;
    s.bindText(1, key);
    s.bindText(2, value);
    return write(s, "write", key);
}

bool SettingsStore::deleteKey(std::string_view key) {
    if (!statements_) return reportFailure("delete", key);
    Statement& s = statements_->remove;
    s.bindText(1, key);
    return write(s, "delete", key);
}

bool SettingsStore::deleteAll() {
    if (!statements_) return reportFailure("delete every setting", "");
    return write(statements_->removeAll, "delete every setting", "");
}

bool SettingsStore::save() {
    // A store kept in memory has nothing on the disk to report.
    const bool ok = db_ && persistent_ && !writeFailed_;
    writeFailed_ = false;
    return ok;
}

} // namespace bt
