#include "game/foundation/SimpleStorage.h"

#include "engine/storage/Settings.h"

namespace storage {

namespace {
constexpr int kTrue = 1;
constexpr int kFalse = 2;
} // namespace

void SimpleStorage::save(const std::string& key, int value) {
    bt::settings().set(key, value);
    bt::settings().save();
}

void SimpleStorage::save(const std::string& key, float value) {
    bt::settings().set(key, value);
    bt::settings().save();
}

void SimpleStorage::save(const std::string& key, const std::string& value) {
    bt::settings().set(key, std::string_view(value));
    bt::settings().save();
}

void SimpleStorage::save(const std::string& key, bool value) { save(key, value ? kTrue : kFalse); }

int SimpleStorage::loadInt(const std::string& key) { return bt::settings().getInt(key); }

float SimpleStorage::loadFloat(const std::string& key) { return bt::settings().getFloat(key); }

std::string SimpleStorage::loadString(const std::string& key) { return bt::settings().getString(key); }

bool SimpleStorage::loadBool(const std::string& key) { return loadInt(key) < kFalse; }

void SimpleStorage::DeleteAll() {
    bt::settings().deleteAll();
    bt::settings().save();
}

} // namespace storage
