/*
 * Moves settings between an SQLite connection and typed values. Reads step through a statement and
 * turn each column into an int, float or string; writes bind those types back inside one
 * transaction. The callers own the connection, while each statement prepared here is also
 * finalized here. Failures come back as false, with SQLite's message where the function takes an
 * error text.
 */
#include "engine/storage/SettingsSql.h"

#include <sqlite3.h>

namespace bt::settings_sql {

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool queryText(sqlite3* db, const char* sql, std::string& out, bool allRows) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
    out.clear();
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (!out.empty()) out += '\n';
        out += text ? text : "";
        // Leaving here keeps rc at SQLITE_ROW, while running out of rows gives SQLITE_DONE; both
        // count as success below.
        if (!allRows) break;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// The value column is declared without a type, so SQLite converts nothing: 1, 1.5 and "1" come
// back as int, float and string.
std::optional<SettingValue> columnValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: return SettingValue(static_cast<int>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT: return SettingValue(static_cast<float>(sqlite3_column_double(stmt, column)));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        // The byte count is asked for after the text, so it measures that same text, and a string
        // with a zero byte inside keeps its full length.
        return SettingValue(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))));
    }
    default: return std::nullopt;
    }
}

// SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive the call.
void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // A null pointer would bind SQL NULL; an empty text is still a text.
    sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void bindValue(sqlite3_stmt* stmt, int index, const SettingValue& value) {
    if (const int* i = std::get_if<int>(&value)) sqlite3_bind_int64(stmt, index, *i);
    else if (const float* f = std::get_if<float>(&value)) sqlite3_bind_double(stmt, index, static_cast<double>(*f));
    else bindText(stmt, index, std::get<std::string>(value));
}

bool readEntries(sqlite3* db, SettingEntries& out, std::string& error) {
    out.clear();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, kSelectAll, -1, &stmt, nullptr) != SQLITE_OK) {
        error = lastError(db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string keyText(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        // Rows whose value has no setting type are skipped, not treated as errors.
        if (auto value = columnValue(stmt, 1)) out.emplace_back(std::move(keyText), std::move(*value));
    }
    if (rc != SQLITE_DONE) error = lastError(db);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

bool writeEntries(sqlite3* db, const SettingEntries& entries, std::string& error) {
    sqlite3_stmt* stmt = nullptr;
    // IMMEDIATE takes the write lock at the start, so a competing writer shows up before any row
    // is written.
    if (!exec(db, "BEGIN IMMEDIATE") || sqlite3_prepare_v2(db, kUpsert, -1, &stmt, nullptr) != SQLITE_OK) {
        error = lastError(db);
        exec(db, "ROLLBACK");
        return false;
    }
    bool ok = true;
    for (const auto& [key, value] : entries) {
        bindText(stmt, 1, key);
        bindValue(stmt, 2, value);
        ok = sqlite3_step(stmt) == SQLITE_DONE;
        // A statement that has been stepped must be reset before new values can be bound for the
        // next entry.
        sqlite3_reset(stmt);
        if (!ok) break;
    }
    sqlite3_finalize(stmt);
    if (ok) ok = exec(db, "COMMIT");
    if (!ok) {
        // The message is read before ROLLBACK, which would replace it with its own result.
        error = lastError(db);
        exec(db, "ROLLBACK");
    }
    return ok;
}

std::string lastError(sqlite3* db) { return db ? sqlite3_errmsg(db) : "the store is not open"; }

bool isDamage(int code) {
    // Extended codes keep the primary code in the low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

} // namespace bt::settings_sql
