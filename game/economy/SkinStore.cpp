/*
 * Reads and writes the player's skins as plain strings in the stored settings: a comma-separated
 * list of owned keys and one chosen key. Nothing is cached except the latch, which keeps a level's
 * skin steady while the stored choice changes.
 */
#include "game/economy/SkinStore.h"

#include <algorithm>

#include "game/foundation/SimpleStorage.h"
#include "game/foundation/StorageKey.h"

using storage::SimpleStorage;

std::optional<std::string> SkinStore::worn;

std::vector<std::string> SkinStore::Owned() {
    // Empty parts (",,", a trailing comma) are skipped, so a hand-edited list still reads.
    std::vector<std::string> keys;
    const std::string text = SimpleStorage::loadString(ownedKey);
    std::size_t start = 0;
    // "a,,b" yields "a" at 0, skips the empty part at 2, yields "b" at 3 and ends with start 5. An
    // empty text ends after one pass with no keys.
    while (start <= text.size()) {
        std::size_t at = text.find(',', start);
        if (at == std::string::npos) at = text.size();
        if (at > start) keys.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    return keys;
}

bool SkinStore::IsOwned(const std::string& key) {
    if (key == Default) return true;
    const auto keys = Owned();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void SkinStore::Own(const std::string& key) {
    // A comma would split the key in two when the list is read back.
    if (key.empty() || key.find(',') != std::string::npos || IsOwned(key)) return;
    std::string text = SimpleStorage::loadString(ownedKey);
    // Both "a" and "a," become "a,b" when "b" is added.
    if (!text.empty() && text.back() != ',') text += ',';
    SimpleStorage::save(ownedKey, text + key);
}

std::string SkinStore::InUse() {
    std::string key = SimpleStorage::loadString(StorageKey::ball());
    return key.empty() ? Default : key;
}

void SkinStore::Use(const std::string& key) { SimpleStorage::save(StorageKey::ball(), key); }

void SkinStore::BeginLevel() { worn = InUse(); }

std::string SkinStore::Worn() { return worn ? *worn : InUse(); }
