#pragma once
// Small file helpers for state that must survive a crash or a power cut.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace bt {

// Replaces `file` with `text` so that either the old or the new content survives a crash:
// writes a temporary file beside it, syncs it, renames it over `file` and syncs the folder.
// False (with `error` set) when any step fails; the old file is then untouched.
bool writeFileDurably(const std::filesystem::path& file, std::string_view text, std::string& error);

// Makes a file's directory entry durable (after creating or renaming a file in `folder`), then
// runs the platform's sync hook.
bool syncFolder(const std::filesystem::path& folder);

// The platform's last step of every durable write (a committed setting, a file written or
// renamed durably). A desktop has none: fsync made the write durable. The browser keeps its
// files in memory and copies them to IndexedDB here. Set once at start-up, before any write.
using DurableSyncHook = void (*)();
void setDurableSyncHook(DurableSyncHook hook);
// Runs the hook, if one is set.
void syncDurableWrites();

// Moves a damaged `file` aside within its folder as "<name>.damaged-YYYYMMDD-HHMMSS" (local
// time; "-2", "-3"... when that name is taken) so nothing is lost and a fresh file can take
// its place. Companion files that exist (`file` + suffix, e.g. an SQLite "-wal") move with it
// and keep their suffix, also when `file` itself is gone. The files are renamed, never opened,
// so they keep every byte. Returns the new path, or an empty path (with `error` set) when the
// file cannot be moved.
std::filesystem::path setAside(const std::filesystem::path& file, std::string& error,
                               const std::vector<std::string>& companionSuffixes = {});

} // namespace bt
