#pragma once
// Looks at a settings store's files without ever writing them: the store and its "-wal" and
// "-journal" are copied to a scratch folder and the copy is opened, fully integrity-checked and
// read to the end. The "-wal" and "-shm" headers are checked in place (read only), because
// SQLite quietly drops or rebuilds what it cannot use, and with it what they held.
//
// So a store is only ever opened for writing after it is known to be sound, and a damaged one
// can be set aside exactly as the player's disk had it.
#include <filesystem>
#include <string>

#include "engine/storage/SettingsSql.h"

namespace bt {

struct StoreCheck {
    enum class Verdict {
        Missing,    // no store (nor anything in its place)
        Empty,      // a zero-length file and no write-ahead log: nothing was ever stored in it
        Healthy,    // sound; `entries` holds every value
        Damaged,    // unusable as it is; `problem` says why
        Unreadable, // cannot even be read (no permission, no scratch space): left alone
    };
    Verdict verdict = Verdict::Missing;
    std::string problem;
    // Damaged only: the store itself is sound and only its "-shm" (SQLite's index of the
    // "-wal", rebuilt on open) is garbage. `entries` then holds every value.
    bool onlyIndexDamaged = false;
    // Damaged only: the "-wal" is garbage, and `entries` holds what the store held without it
    // (`salvaged` true when that could be read).
    bool walDamaged = false;
    bool salvaged = false;
    SettingEntries entries;
    // Leftover "-wal"/"-shm"/"-journal" files beside a missing store.
    bool strayCompanions = false;
};

// SQLite's companions of a store file, in the order they are moved with it.
const std::vector<std::string>& storeCompanions();

StoreCheck checkStore(const std::filesystem::path& file);

} // namespace bt
