#include "engine/storage/SettingsStore.h"

#include <cmath>
#include <ctime>
#include <sys/stat.h>
#include <sqlite3.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/storage/DurableFile.h"
#include "engine/storage/StoreCheck.h"
#include "engine/storage/StoreCopies.h"

namespace bt {

namespace fs = std::filesystem;
namespace sql = settings_sql;

// One prepared statement, reset after every use.
class SettingsStore::Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt_); }

    bool prepare(sqlite3* db, const char* sqlText) {
        return sqlite3_prepare_v3(db, sqlText, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) == SQLITE_OK;
    }
    sqlite3_stmt* get() const { return stmt_; }
    int step() { return sqlite3_step(stmt_); }
    void reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

struct SettingsStore::Statements {
    Statement select, upsert, remove, removeAll, all, begin, commit, rollback;
};

namespace {

fs::path withSuffix(fs::path file, const std::string& suffix) { return file.concat(suffix); }

std::string modifiedTime(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return "at an unknown time";
    std::tm local{};
    localtime_r(&info.st_mtime, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return std::string("written ") + text;
}

// The store cannot be written by this process: SQLite would open it read-only (or fail to
// make its "-wal" beside it), so it is not opened for writing at all.
bool writable(const fs::path& file) {
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return false;
    std::error_code ec;
    for (const fs::path& part : {file, withSuffix(file, "-wal"), withSuffix(file, "-shm")})
        if (fs::exists(part, ec) && ::access(part.c_str(), W_OK) != 0) return false;
    return true;
}

bool isReadOnlyFailure(int code) {
    switch (code & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
        return true;
    default:
        return false;
    }
}

// The last-good copy when it exists and is sound.
std::optional<StoreCheck> soundLastGood(const fs::path& lastGood) {
    StoreCheck check = checkStore(lastGood);
    if (check.verdict != StoreCheck::Verdict::Healthy) return std::nullopt;
    return check;
}

} // namespace

SettingsStore::SettingsStore(fs::path file, JournalMode journal) : file_(std::move(file)), journal_(journal) {
    openFromDisk();
    std::error_code ec;
    if (persistent_ && !fs::exists(lastGoodFile(), ec)) writeLastGood();
}

SettingsStore::~SettingsStore() {
    // The disk may have room again by now: a last try for what failed writes left in memory.
    if (persistent_ && hasUnsavedChanges() && !store(false, {}, "store the changes kept in memory"))
        log::error("stored settings: the changes of this run that could not be written to " + file_.string() +
                   " are lost (" + status_.reason + ")");
    if (lastGoodPending_) writeLastGood();
    close();
}

fs::path SettingsStore::lastGoodFile() const { return withSuffix(file_, ".last-good"); }

void SettingsStore::close() const {
    statements_.reset();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SettingsStore::openFromDisk() const {
    close();
    persistent_ = readOnly_ = false;
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    const StoreCheck check = checkStore(file_);
    std::string failure;
    int code = SQLITE_OK;
    switch (check.verdict) {
    case StoreCheck::Verdict::Missing:
    case StoreCheck::Verdict::Empty: {
        // An empty file is what a crash leaves between creating a store and its first write;
        // beside a last-good copy it is a store that lost its content.
        const bool hasLastGood = fs::exists(lastGoodFile(), ec);
        if (check.strayCompanions || (hasLastGood && check.verdict == StoreCheck::Verdict::Empty)) {
            StoreCheck damaged = check;
            damaged.verdict = StoreCheck::Verdict::Damaged;
            damaged.problem = check.strayCompanions ? "its -wal, -shm or -journal file is left without it" : "the file is empty";
            recover(damaged);
            return;
        }
        if (hasLastGood) {
            // A store gone from beside its last-good copy: a crash while a damaged one was
            // replaced, or the player removed it. Either way the progress is in the copy.
            if (auto lastGood = soundLastGood(lastGoodFile())) {
                std::string error;
                const fs::path restoring = withSuffix(file_, ".restoring");
                if (writeStoreFile(restoring, lastGood->entries, error) && ::rename(restoring.c_str(), file_.c_str()) == 0) {
                    syncFolder(file_.parent_path());
                    restored_ = true;
                    log::warning("stored settings file " + file_.string() + " is missing; started from the last-good copy " +
                                 lastGoodFile().string() + " (" + modifiedTime(lastGoodFile()) + ")");
                }
            }
        }
        if (openLive(failure, code)) return;
        log::error("cannot create the stored settings file " + file_.string() + " (" + failure +
                   "); settings are kept in memory for this run");
        openInMemory({}, "cannot create " + file_.string() + ": " + failure);
        return;
    }
    case StoreCheck::Verdict::Healthy:
        if (openLive(failure, code)) return;
        // Not damaged, only unusable for writing: read it and keep this run's changes in memory.
        if (isReadOnlyFailure(code)) {
            readOnly_ = true;
            log::error("stored settings file " + file_.string() +
                       " cannot be written (read-only); its values are shown, but changes made in this run will not be kept");
            openInMemory(check.entries, file_.string() + " is read-only");
        } else {
            log::error("cannot open the stored settings file " + file_.string() + " (" + failure +
                       "); settings are kept in memory for this run, starting from its values");
            openInMemory(check.entries, "cannot open " + file_.string() + ": " + failure);
        }
        return;
    case StoreCheck::Verdict::Unreadable:
        log::error("cannot read the stored settings file " + file_.string() + " (" + check.problem +
                   "); settings are kept in memory for this run");
        openInMemory({}, "cannot read " + file_.string() + ": " + check.problem);
        return;
    case StoreCheck::Verdict::Damaged:
        recover(check);
        return;
    }
}

void SettingsStore::recover(const StoreCheck& check) const {
    // The best sound values there are: the store's own when only its index is bad, else the
    // last-good copy, else what the store held without its garbage log.
    const SettingEntries* source = nullptr;
    std::string outcome = "starting with empty settings";
    std::optional<StoreCheck> lastGood;
    bool fromLastGood = false;
    if (check.onlyIndexDamaged) {
        source = &check.entries;
        outcome = "the store itself is sound and goes on with every value";
    } else if ((lastGood = soundLastGood(lastGoodFile()))) {
        source = &lastGood->entries;
        fromLastGood = true;
        outcome = "started from the last-good copy " + lastGoodFile().string() + " (" + modifiedTime(lastGoodFile()) + ")";
    } else if (check.walDamaged && check.salvaged) {
        source = &check.entries;
        outcome = "started from what the store held without its log";
    }

    // The replacement is complete on the disk before the damaged files move, so a crash in
    // between leaves either the damaged store or its replacement (or, for a moment, no store
    // beside the last-good copy, which the next start restores from).
    const fs::path restoring = withSuffix(file_, ".restoring");
    std::string error;
    const bool replacement = source && writeStoreFile(restoring, *source, error);
    if (source && !replacement) outcome = "cannot write the replacement (" + error + "), so starting with empty settings";

    std::string moveError;
    const fs::path aside = setAside(file_, moveError, storeCompanions());
    if (aside.empty()) {
        std::error_code ec;
        fs::remove(restoring, ec);
        log::error("stored settings file " + file_.string() + " is damaged (" + check.problem +
                   ") and cannot be moved aside (" + moveError + "); settings are kept in memory for this run");
        openInMemory(source ? *source : SettingEntries{}, "cannot move the damaged " + file_.string() + " aside: " + moveError);
        return;
    }
    setAside_ = aside;
    if (replacement) {
        if (::rename(restoring.c_str(), file_.c_str()) == 0) {
            syncFolder(file_.parent_path());
            restored_ = fromLastGood;
        } else {
            outcome = "cannot put the replacement in place, so starting with empty settings";
        }
    }
    log::error("stored settings file " + file_.string() + " is damaged (" + check.problem + "); moved it to " +
               aside.string() + " and " + outcome);
    std::string failure;
    int code = SQLITE_OK;
    if (openLive(failure, code)) {
        // The next last-good copy is of this store.
        lastGoodPending_ = !fromLastGood;
        return;
    }
    log::error("cannot create a fresh stored settings file " + file_.string() + " (" + failure +
               "); settings are kept in memory for this run");
    openInMemory(source ? *source : SettingEntries{}, "cannot create " + file_.string() + ": " + failure);
}

bool SettingsStore::openLive(std::string& failure, int& code) const {
    close();
    if (!writable(file_)) {
        code = SQLITE_READONLY;
        failure = "not writable";
        return false;
    }
    std::error_code ec;
    const bool existed = fs::exists(file_, ec);
    code = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](const std::string& step) {
        code = db_ ? sqlite3_extended_errcode(db_) : code;
        failure = step + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
        close();
        return false;
    };
    if (code != SQLITE_OK) return fail("open");
    if (sqlite3_db_readonly(db_, "main") == 1) {
        close();
        code = SQLITE_READONLY;
        failure = "opened read-only";
        return false;
    }
    // Another copy of the game may hold the file for a moment.
    sqlite3_busy_timeout(db_, 2000);
    sqlite3_extended_result_codes(db_, 1);

    std::string mode;
    const char* journalSql = journal_ == JournalMode::Wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE";
    if (!sql::queryText(db_, journalSql, mode)) return fail("journal mode");
    if (!sql::exec(db_, "PRAGMA synchronous=FULL")) return fail("synchronous mode");
    if (!sql::exec(db_, sql::kCreateTable)) return fail("settings table");
    if (!prepare()) return fail("settings table layout");
    // A new file's name must be as durable as the first setting written into it.
    if (!existed) syncFolder(file_.parent_path());
    persistent_ = true;
    return true;
}

void SettingsStore::openInMemory(const SettingEntries& entries, const std::string& reason) const {
    close();
    persistent_ = false;
    setStatus(SavingStatus::State::NotKept, reason);
    std::string error;
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK ||
        !sql::exec(db_, sql::kCreateTable) || !sql::writeEntries(db_, entries, error) || !prepare()) {
        log::error("cannot open an in-memory settings store: " + sql::lastError(db_));
        close();
    }
}

bool SettingsStore::prepare() const {
    statements_ = std::make_unique<Statements>();
    if (statements_->select.prepare(db_, sql::kSelect) && statements_->upsert.prepare(db_, sql::kUpsert) &&
        statements_->remove.prepare(db_, sql::kRemove) && statements_->removeAll.prepare(db_, sql::kRemoveAll) &&
        statements_->all.prepare(db_, sql::kSelectAll) && statements_->begin.prepare(db_, "BEGIN IMMEDIATE") &&
        statements_->commit.prepare(db_, "COMMIT") && statements_->rollback.prepare(db_, "ROLLBACK"))
        return true;
    statements_.reset();
    return false;
}

bool SettingsStore::recoverFromDamage(int code) const {
    if (!persistent_ || !sql::isDamage(code)) return false;
    // Whatever this run wrote is in the files being set aside; the last-good copy is the
    // newest sound state.
    close();
    openFromDisk();
    return statements_ != nullptr;
}

std::optional<SettingValue> SettingsStore::get(std::string_view key) const {
    // What this run changed but could not store yet is what the run sees.
    if (hasUnsavedChanges()) {
        if (auto it = unsaved_.find(key); it != unsaved_.end()) return it->second;
        if (clearedUnsaved_) return std::nullopt;
    }
    for (int attempt = 0; attempt < 2 && statements_; ++attempt) {
        Statement& s = statements_->select;
        sql::bindText(s.get(), 1, key);
        std::optional<SettingValue> value;
        const int rc = s.step();
        if (rc == SQLITE_ROW) value = sql::columnValue(s.get(), 0);
        const int code = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db_);
        if (code == SQLITE_OK) {
            s.reset();
            return value;
        }
        if (attempt == 0 && recoverFromDamage(code)) continue;
        reportFailure("read", key);
        s.reset();
        break;
    }
    return std::nullopt;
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
    SettingEntries out;
    bool read = false;
    for (int attempt = 0; attempt < 2 && db_ && !read; ++attempt) {
        std::string error;
        if ((read = sql::readEntries(db_, out, error))) break;
        if (attempt == 0 && recoverFromDamage(sqlite3_extended_errcode(db_))) continue;
        reportFailure("list", "");
    }
    if (!read) out.clear();
    if (!hasUnsavedChanges()) return out;
    // Both lists are ordered by key: merge the changes kept in memory over what the disk holds.
    SettingEntries merged;
    auto next = unsaved_.begin();
    auto keepChangesBefore = [&](const std::string* key) {
        for (; next != unsaved_.end() && (!key || next->first < *key); ++next)
            if (next->second) merged.emplace_back(next->first, *next->second);
    };
    if (!clearedUnsaved_) {
        for (auto& entry : out) {
            keepChangesBefore(&entry.first);
            if (next != unsaved_.end() && next->first == entry.first) {
                if (next->second) merged.emplace_back(next->first, *next->second);
                ++next;
            } else {
                merged.push_back(std::move(entry));
            }
        }
    }
    keepChangesBefore(nullptr);
    return merged;
}

bool SettingsStore::store(bool clearAll, const SettingChanges& changes, std::string_view what) {
    // Changes kept from failed writes go first, so a write that succeeds stores the whole state.
    SettingChanges batch;
    if (!clearAll)
        for (const auto& [key, value] : unsaved_) batch.push_back({key, value});
    batch.insert(batch.end(), changes.begin(), changes.end());
    const bool clear = clearAll || clearedUnsaved_;
    for (int attempt = 0; attempt < 2 && statements_; ++attempt) {
        const int code = commitDurably(clear, batch);
        if (code == SQLITE_OK) {
            const bool caughtUp = hasUnsavedChanges();
            unsaved_.clear();
            clearedUnsaved_ = false;
            afterWrite();
            if (caughtUp && persistent_) {
                log::info("stored settings: writing to " + file_.string() +
                          " works again; every change of this run is stored");
                setStatus(SavingStatus::State::Saving, "");
            }
            return true;
        }
        if (attempt == 0 && recoverFromDamage(code)) continue;
        break;
    }
    writeFailed_ = true;
    keepUnsaved(clearAll, changes);
    // Said once: while writes keep failing, each further one is only kept.
    if (status_.state != SavingStatus::State::NotSaving) {
        log::error(failureText(what) + "; progress is not being saved (this run keeps it) until a write succeeds");
        setStatus(SavingStatus::State::NotSaving, lastFailure_);
    }
    return false;
}

int SettingsStore::commitDurably(bool clearAll, const SettingChanges& changes) {
    Statements& st = *statements_;
    int code = SQLITE_OK;
    auto run = [&](Statement& s) {
        const int rc = s.step();
        const bool done = rc == SQLITE_DONE;
        if (!done) {
            code = sqlite3_extended_errcode(db_);
            lastFailure_ = sqlite3_errmsg(db_);
        }
        s.reset();
        return done;
    };
    bool ok = run(st.begin);
    if (ok && clearAll) ok = run(st.removeAll);
    for (const SettingChange& change : changes) {
        if (!ok) break;
        Statement& s = change.value ? st.upsert : st.remove;
        sql::bindText(s.get(), 1, change.key);
        if (change.value) sql::bindValue(s.get(), 2, *change.value);
        ok = run(s);
    }
    if (ok) ok = run(st.commit);
    if (!ok) {
        // SQLite rolls some failures back by itself (a full disk); a busy COMMIT stays open.
        if (sqlite3_get_autocommit(db_) == 0) {
            st.rollback.step();
            st.rollback.reset();
        }
        return code == SQLITE_OK ? SQLITE_ERROR : code;
    }
    // Durable here: synchronous=FULL synced the log before COMMIT returned. The platform's sync
    // hook (the browser's copy to IndexedDB) follows in afterWrite().
    return SQLITE_OK;
}

void SettingsStore::keepUnsaved(bool clearAll, const SettingChanges& changes) {
    if (clearAll) {
        unsaved_.clear();
        clearedUnsaved_ = true;
    }
    for (const SettingChange& change : changes) unsaved_.insert_or_assign(change.key, change.value);
}

std::string SettingsStore::failureText(std::string_view what) const {
    return "stored settings: cannot " + std::string(what) + " in " + file_.string() + ": " + lastFailure_;
}

void SettingsStore::setStatus(SavingStatus::State state, std::string reason) const {
    if (status_.state == state && status_.reason == reason) return;
    status_.state = state;
    status_.reason = std::move(reason);
    ++status_.serial;
}

void SettingsStore::afterWrite() {
    if (!persistent_) return;
    lastGoodPending_ = true;
    if (std::chrono::steady_clock::now() - lastGoodWritten_ >= lastGoodInterval_) writeLastGood();
    syncDurableWrites();
}

bool SettingsStore::writeLastGood() {
    if (!persistent_ || !db_) return false;
    std::string error;
    bool damaged = false;
    if (writeLastGoodCopy(db_, lastGoodFile(), error, damaged)) {
        lastGoodPending_ = false;
        lastGoodWritten_ = std::chrono::steady_clock::now();
        return true;
    }
    lastGoodWritten_ = std::chrono::steady_clock::now(); // a failing disk is not retried on every write
    if (damaged) {
        // The copy came out damaged, so the store's own pages are: it is damaged now.
        recoverFromDamage(SQLITE_CORRUPT);
        return false;
    }
    log::error("stored settings: cannot write the last-good copy " + lastGoodFile().string() + ": " + error);
    return false;
}

bool SettingsStore::reportFailure(std::string_view what, std::string_view key) const {
    std::string message = "stored settings: cannot " + std::string(what);
    if (!key.empty()) message += " \"" + std::string(key) + "\"";
    message += " in " + file_.string() + ": " + sql::lastError(db_);
    log::error(message);
    return false;
}

bool SettingsStore::set(std::string_view key, int value) { return commit({{std::string(key), SettingValue(value)}}); }

bool SettingsStore::set(std::string_view key, float value) { return commit({{std::string(key), SettingValue(value)}}); }

bool SettingsStore::set(std::string_view key, std::string_view value) {
    return commit({{std::string(key), SettingValue(std::string(value))}});
}

bool SettingsStore::deleteKey(std::string_view key) {
    return store(false, {{std::string(key), std::nullopt}}, "delete \"" + std::string(key) + "\"");
}

bool SettingsStore::deleteAll() { return store(true, {}, "delete every setting"); }

bool SettingsStore::commit(const SettingChanges& changes) {
    for (const SettingChange& change : changes) {
        const float* f = change.value ? std::get_if<float>(&*change.value) : nullptr;
        if (f && std::isnan(*f)) {
            log::error("stored settings: refused to write \"" + change.key + "\": the value is not a number");
            return false;
        }
    }
    std::string what = "write";
    for (std::size_t i = 0; i < changes.size(); ++i) what += (i ? ", \"" : " \"") + changes[i].key + "\"";
    return store(false, changes, what);
}

bool SettingsStore::save() {
    // A store kept in memory has nothing on the disk to report.
    const bool ok = db_ && persistent_ && !writeFailed_ && !hasUnsavedChanges();
    writeFailed_ = false;
    return ok;
}

} // namespace bt
