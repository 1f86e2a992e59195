#pragma once
// Which skins the player owns and which one the blue fighters wear, in the stored settings: the
// choice under StorageKey.ball, the owned keys under "skinsOwned" (comma-separated). The default
// skin is always owned and is what an empty choice means.
//
// A level wears the choice made before it was built: LevelManager latches it (BeginLevel) when it
// builds a level, so a skin chosen while a level stands shows from the next one on.
#include <optional>
#include <string>
#include <vector>

class SkinStore {
public:
    SkinStore() = delete;

    static inline const std::string Default = "Default";
    static inline const std::string ownedKey = "skinsOwned";

    static bool IsOwned(const std::string& key);
    // Adds `key` to the owned skins (once).
    static void Own(const std::string& key);
    static std::vector<std::string> Owned();

    // The stored choice; Default when nothing is stored.
    static std::string InUse();
    // Stores the choice. The caller checks ownership (free skins are owned without being stored).
    static void Use(const std::string& key);

    // Latches InUse() for the level being built.
    static void BeginLevel();
    // The skin of the standing level: the latched one, else InUse().
    static std::string Worn();
    // The latch; empty until the first level is built (tests reset it).
    static std::optional<std::string> worn;
};
