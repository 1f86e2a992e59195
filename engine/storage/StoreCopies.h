#pragma once
// Whole copies of a settings store, each written under a temporary name, synced and only then
// renamed into place, so a crash leaves either the old file or the complete new one.
#include <filesystem>
#include <string>

#include "engine/storage/SettingsSql.h"

struct sqlite3;

namespace bt {

// Copies the open store `live` to `target` with SQLite's backup interface, checks the copy's
// integrity, syncs it and renames it over `target`. False (with `error` set; `target`
// untouched) on failure; `damaged` is set when the copy failed its check, i.e. the live
// store's own pages are damaged.
bool writeLastGoodCopy(sqlite3* live, const std::filesystem::path& target, std::string& error, bool& damaged);

// Writes a complete, synced store file at `file` (replacing a leftover of ours) holding
// `entries`, in the live store's table; the caller renames it into place.
bool writeStoreFile(const std::filesystem::path& file, const SettingEntries& entries, std::string& error);

} // namespace bt
