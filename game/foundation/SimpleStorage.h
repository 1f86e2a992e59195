#pragma once
// The stored settings as the game uses them: every write is flushed before the call returns;
// booleans are kept as the integer 1 (true) or 2 (false), and read as true below 2, so an absent
// key (0) reads as true and every switch starts on.
//
// A write returns true once it is on the disk. One that fails (a full disk) is still what this
// run reads back; it is stored with the next write that succeeds (engine/storage).
#include <string>

#include "engine/storage/SettingsStore.h"

namespace storage {

class SimpleStorage {
public:
    SimpleStorage() = delete;

    // Writes that stand or fall together: one transaction, so a crash keeps all or none of them
    // (a level advance with the reward it owes, a payout with the reward it settles).
    class Batch {
    public:
        Batch& save(const std::string& key, int value);
        Batch& remove(const std::string& key);
        const bt::SettingChanges& changes() const { return changes_; }

    private:
        bt::SettingChanges changes_;
    };

    static bool save(const std::string& key, int value);
    static bool save(const std::string& key, float value);
    static bool save(const std::string& key, const std::string& value);
    // Text literals are text, not booleans.
    static bool save(const std::string& key, const char* value) { return save(key, std::string(value)); }
    static bool save(const std::string& key, bool value);
    // A double would silently pick one of the above.
    static bool save(const std::string& key, double value) = delete;
    static bool saveAll(const Batch& batch);

    // The absent value is 0, 0.0 or the empty text.
    static int loadInt(const std::string& key);
    static float loadFloat(const std::string& key);
    static std::string loadString(const std::string& key);
    static bool loadBool(const std::string& key);

    static void DeleteAll();
};

} // namespace storage
