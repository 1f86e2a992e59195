#include "engine/storage/StoreCopies.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "engine/storage/DurableFile.h"

namespace bt {

namespace fs = std::filesystem;
namespace sql = settings_sql;

namespace {

fs::path withSuffix(fs::path file, const std::string& suffix) { return file.concat(suffix); }

// Our own temporary file and its journal, left over when a crash cut a copy short.
void removeTemporary(const fs::path& temp) {
    std::error_code ec;
    fs::remove(temp, ec);
    fs::remove(withSuffix(temp, "-journal"), ec);
    fs::remove(withSuffix(temp, "-wal"), ec);
    fs::remove(withSuffix(temp, "-shm"), ec);
}

bool syncFile(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Syncs `temp` and renames it to `target`, making the new name durable.
bool putInPlace(const fs::path& temp, const fs::path& target, std::string& error) {
    if (!syncFile(temp)) {
        error = "cannot sync " + temp.string() + ": " + std::strerror(errno);
        return false;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        error = "cannot rename " + temp.string() + " to " + target.string() + ": " + std::strerror(errno);
        return false;
    }
    syncFolder(target.parent_path());
    return true;
}

// Opens a new file that the caller fills; a rollback journal, so that closing it leaves one file.
sqlite3* openTemporary(const fs::path& temp, std::string& error) {
    removeTemporary(temp);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK ||
        // The file is synced once, whole, before it is renamed; until then a crash only leaves a temporary.
        !sql::exec(db, "PRAGMA synchronous=OFF")) {
        error = "cannot create " + temp.string() + ": " + sql::lastError(db);
        sqlite3_close_v2(db);
        removeTemporary(temp);
        return nullptr;
    }
    return db;
}

} // namespace

bool writeLastGoodCopy(sqlite3* live, const fs::path& target, std::string& error, bool& damaged) {
    damaged = false;
    const fs::path temp = withSuffix(target, ".tmp");
    sqlite3* copy = openTemporary(temp, error);
    if (!copy) return false;
    auto fail = [&](std::string why) {
        error = std::move(why);
        sqlite3_close_v2(copy);
        removeTemporary(temp);
        return false;
    };
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", live, "main");
    if (!backup) return fail("cannot start the copy to " + temp.string() + ": " + sql::lastError(copy));
    const int stepped = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE) {
        damaged = sql::isDamage(stepped);
        return fail("cannot copy the store to " + temp.string() + ": " + sqlite3_errstr(stepped));
    }
    // The pages carry the live store's write-ahead-log mark; the copy is a plain single file.
    std::string mode, check;
    if (!sql::queryText(copy, "PRAGMA journal_mode=DELETE", mode))
        return fail("cannot finish the copy " + temp.string() + ": " + sql::lastError(copy));
    // A copy of damaged pages is no last-good copy.
    if (!sql::queryText(copy, "PRAGMA integrity_check", check, true) || check != "ok") {
        damaged = true;
        return fail("the copy of the store fails its integrity check: " + check.substr(0, check.find('\n')));
    }
    if (sqlite3_close_v2(copy) != SQLITE_OK) return fail("cannot close " + temp.string());
    copy = nullptr;
    if (!putInPlace(temp, target, error)) {
        removeTemporary(temp);
        return false;
    }
    return true;
}

bool writeStoreFile(const fs::path& file, const SettingEntries& entries, std::string& error) {
    sqlite3* db = openTemporary(file, error);
    if (!db) return false;
    std::string mode;
    const bool filled = sql::queryText(db, "PRAGMA journal_mode=DELETE", mode) && sql::exec(db, sql::kCreateTable) &&
                        sql::writeEntries(db, entries, error);
    if (!filled && error.empty()) error = sql::lastError(db);
    const bool closed = sqlite3_close_v2(db) == SQLITE_OK;
    if (filled && closed && syncFile(file)) return true;
    if (error.empty()) error = "cannot write " + file.string();
    removeTemporary(file);
    return false;
}

} // namespace bt
