/*
 * Passes typed reads and writes to the engine's settings store. Each write runs first, as the
 * argument of flushed(), which then calls the store's save() even if the write reported failure,
 * and yields true only if both succeeded. A Batch merely collects changes in memory until saveAll
 * commits them together.
 */
#include "game/foundation/SimpleStorage.h"

#include "engine/storage/Settings.h"

namespace storage {

namespace {
constexpr int kTrue = 1;
// Not 0, because 0 is what an absent key reads as, and that must count as true.
constexpr int kFalse = 2;

// A write is flushed by its own commit; save() reports whether it reached the disk.
bool flushed(bool written) { return bt::settings().save() && written; }
} // namespace

SimpleStorage::Batch& SimpleStorage::Batch::save(const std::string& key, int value) {
    changes_.push_back({key, bt::SettingValue(value)});
    return *this;
}

SimpleStorage::Batch& SimpleStorage::Batch::remove(const std::string& key) {
    // An entry without a value marks the key for removal.
    changes_.push_back({key, std::nullopt});
    return *this;
}

bool SimpleStorage::save(const std::string& key, int value) { return flushed(bt::settings().set(key, value)); }

bool SimpleStorage::save(const std::string& key, float value) { return flushed(bt::settings().set(key, value)); }

bool SimpleStorage::save(const std::string& key, const std::string& value) {
    return flushed(bt::settings().set(key, std::string_view(value)));
}

bool SimpleStorage::save(const std::string& key, bool value) { return save(key, value ? kTrue : kFalse); }

bool SimpleStorage::saveAll(const Batch& batch) { return flushed(bt::settings().commit(batch.changes())); }

int SimpleStorage::loadInt(const std::string& key) { return bt::settings().getInt(key); }

float SimpleStorage::loadFloat(const std::string& key) { return bt::settings().getFloat(key); }

std::string SimpleStorage::loadString(const std::string& key) { return bt::settings().getString(key); }

// Stored 0 and 1 give true; 2 and anything larger give false.
bool SimpleStorage::loadBool(const std::string& key) { return loadInt(key) < kFalse; }

void SimpleStorage::DeleteAll() { flushed(bt::settings().deleteAll()); }

} // namespace storage
