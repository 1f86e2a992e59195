#include "engine/storage/StoreCheck.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sqlite3.h>
#include <unistd.h>

namespace bt {

namespace fs = std::filesystem;
namespace sql = settings_sql;

const std::vector<std::string>& storeCompanions() {
    static const std::vector<std::string> suffixes{"-wal", "-shm", "-journal"};
    return suffixes;
}

namespace {

fs::path withSuffix(fs::path file, const std::string& suffix) { return file.concat(suffix); }

std::uintmax_t sizeOf(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

bool readPrefix(const fs::path& file, char* out, std::size_t size) {
    std::ifstream in(file, std::ios::binary);
    return in.read(out, static_cast<std::streamsize>(size)) && in.gcount() == static_cast<std::streamsize>(size);
}

// Reads up to `size` bytes; what the file does not have reads as zero.
bool readPrefixPadded(const fs::path& file, char* out, std::size_t size) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    in.read(out, static_cast<std::streamsize>(size));
    return true;
}

std::uint32_t word(const unsigned char* p, bool bigEndian) {
    if (bigEndian) return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

// SQLite's checksum over `bytes` (a multiple of 8) as pairs of 32-bit words.
std::array<std::uint32_t, 2> walChecksum(const unsigned char* bytes, std::size_t size, bool bigEndian) {
    std::uint32_t s0 = 0, s1 = 0;
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        s0 += word(bytes + i, bigEndian) + s1;
        s1 += word(bytes + i + 4, bigEndian) + s0;
    }
    return {s0, s1};
}

constexpr std::uint32_t kWalVersion = 3007000;

// A write-ahead log always starts with a 32-byte header whose checksum covers its first 24
// bytes; SQLite writes it in one piece, so a crash does not leave half of one.
bool walHeaderIsSound(const fs::path& wal) {
    std::array<unsigned char, 32> h{};
    if (!readPrefix(wal, reinterpret_cast<char*>(h.data()), h.size())) return false;
    const std::uint32_t magic = word(h.data(), true);
    if ((magic & ~1u) != 0x377f0682u || word(h.data() + 4, true) != kWalVersion) return false;
    const auto sum = walChecksum(h.data(), 24, (magic & 1u) != 0);
    return sum[0] == word(h.data() + 24, true) && sum[1] == word(h.data() + 28, true);
}

// The "-shm" index starts with two copies of a 48-byte header in the machine's byte order.
// A copy is sound when it carries the version, is initialised and its checksum matches; a
// zeroed copy is one SQLite has not written yet. A crash can leave one copy half written,
// never both. SQLite cuts the file to a few zero bytes before it rebuilds the index, so a
// short file is read as if zero-filled.
bool indexHeaderIsSound(const fs::path& shm) {
    std::array<unsigned char, 96> h{};
    if (!readPrefixPadded(shm, reinterpret_cast<char*>(h.data()), h.size())) return false;
    const bool bigEndian = [] {
        const std::uint32_t one = 1;
        return *reinterpret_cast<const unsigned char*>(&one) == 0;
    }();
    for (int copy = 0; copy < 2; ++copy) {
        const unsigned char* c = h.data() + 48 * copy;
        bool zero = true;
        for (int i = 0; i < 48; ++i) zero = zero && c[i] == 0;
        if (zero) return true;
        if (word(c, bigEndian) != kWalVersion || c[12] != 1) continue;
        const auto sum = walChecksum(c, 40, bigEndian);
        if (sum[0] == word(c + 40, bigEndian) && sum[1] == word(c + 44, bigEndian)) return true;
    }
    return false;
}

// A scratch folder removed with everything in it when it goes.
class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "bluetide-settings-check-XXXXXX").string();
        if (ec) return;
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct CopyResult {
    bool sound = false;
    bool layoutWrong = false;
    std::string problem;
    SettingEntries entries;
};

// Opens the copy in `folder`, runs the full integrity check, checks the table and reads it.
CopyResult examineCopy(const fs::path& copy) {
    CopyResult r;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        r.problem = "open: " + sql::lastError(db);
        sqlite3_close_v2(db);
        return r;
    }
    auto finish = [&](std::string problem) {
        r.problem = std::move(problem);
        sqlite3_close_v2(db);
        return r;
    };
    std::string check;
    if (!sql::queryText(db, "PRAGMA integrity_check", check, true)) return finish("integrity check: " + sql::lastError(db));
    if (check != "ok") {
        // The check can list hundreds of problems; the first names the kind of damage.
        const auto lineEnd = check.find('\n');
        return finish("integrity check: " + check.substr(0, lineEnd) + (lineEnd == std::string::npos ? "" : " ..."));
    }
    std::string tables;
    if (!sql::queryText(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'settings'", tables))
        return finish("schema: " + sql::lastError(db));
    if (tables == "0") {
        std::string others;
        sql::queryText(db, "SELECT count(*) FROM sqlite_schema", others);
        // A store made but never written has no table yet; anything else is another program's file.
        if (others != "0") {
            r.layoutWrong = true;
            return finish("not a settings store: it has no settings table");
        }
        r.sound = true;
        return finish("");
    }
    // The live store's statements must all fit this table.
    for (const char* statement : {sql::kSelect, sql::kUpsert, sql::kRemove, sql::kSelectAll}) {
        sqlite3_stmt* stmt = nullptr;
        const bool fits = sqlite3_prepare_v2(db, statement, -1, &stmt, nullptr) == SQLITE_OK;
        sqlite3_finalize(stmt);
        if (!fits) {
            r.layoutWrong = true;
            return finish("wrong settings table layout: " + sql::lastError(db));
        }
    }
    std::string error;
    if (!sql::readEntries(db, r.entries, error)) return finish("read: " + error);
    r.sound = true;
    return finish("");
}

bool copyInto(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

} // namespace

StoreCheck checkStore(const fs::path& file) {
    StoreCheck result;
    std::error_code ec;
    const auto status = fs::status(file, ec);
    const fs::path wal = withSuffix(file, "-wal"), shm = withSuffix(file, "-shm"), journal = withSuffix(file, "-journal");
    if (!fs::exists(status)) {
        for (const std::string& suffix : storeCompanions())
            if (fs::exists(fs::symlink_status(withSuffix(file, suffix), ec))) result.strayCompanions = true;
        if (fs::exists(fs::symlink_status(file, ec))) {
            result.verdict = StoreCheck::Verdict::Damaged;
            result.problem = "a link to nowhere is in its place";
        }
        return result;
    }
    auto damaged = [&](std::string problem) {
        result.verdict = StoreCheck::Verdict::Damaged;
        result.problem = std::move(problem);
        return result;
    };
    if (fs::is_directory(status)) return damaged("a folder is in its place");
    if (!fs::is_regular_file(status)) return damaged("it is not a regular file");
    if (::access(file.c_str(), R_OK) != 0) {
        result.verdict = StoreCheck::Verdict::Unreadable;
        result.problem = "it cannot be read";
        return result;
    }
    const bool hasWal = sizeOf(wal) > 0;
    if (sizeOf(file) == 0 && !hasWal) {
        result.verdict = StoreCheck::Verdict::Empty;
        return result;
    }
    const bool walBroken = hasWal && !walHeaderIsSound(wal);
    const bool indexBroken = sizeOf(shm) > 0 && !indexHeaderIsSound(shm);

    ScratchFolder scratch;
    const fs::path copy = scratch.path() / "settings.db";
    if (scratch.path().empty() || !copyInto(file, copy) || (hasWal && !walBroken && !copyInto(wal, withSuffix(copy, "-wal"))) ||
        (fs::exists(journal, ec) && !copyInto(journal, withSuffix(copy, "-journal")))) {
        result.verdict = StoreCheck::Verdict::Unreadable;
        result.problem = "it cannot be copied for a check";
        return result;
    }
    CopyResult examined = examineCopy(copy);
    if (examined.sound && !walBroken && !indexBroken) {
        result.verdict = StoreCheck::Verdict::Healthy;
        result.entries = std::move(examined.entries);
        return result;
    }
    if (!examined.sound && !walBroken) return damaged(examined.problem);
    if (walBroken) {
        result.walDamaged = true;
        result.salvaged = examined.sound;
        result.entries = std::move(examined.entries);
        return damaged("its write-ahead log " + wal.string() + " is not a log" +
                       (examined.sound ? std::string() : " and the store without it fails too (" + examined.problem + ")"));
    }
    result.onlyIndexDamaged = true;
    result.entries = std::move(examined.entries);
    return damaged("its log index " + shm.string() + " is garbage");
}

} // namespace bt
