#pragma once
// Every stored-settings key of the game. The switches of the audio and vibration services use
// their own literal keys ("bgmkey", "effectKey", "vibrateKey").
#include <string>

class StorageKey {
public:
    StorageKey() = delete;

    static inline const std::string Level = "level";         // index of the template to build next
    static inline const std::string realLevel = "realLevel"; // levels won in total
    static inline const std::string gold = "gold";
    static inline const std::string diamond = "diamond";
    // The gold a won level owes until the player chooses on the win panel: stored with the
    // level advance, removed with the payout, paid at the next start when the game closed first.
    static inline const std::string pendingGold = "pendingGold";
    // "ball" followed by the device identifier. Formed at first use, not at program start, so
    // that it belongs to the data folder the command line chose (and formed again for another
    // data folder, as tests use them); nothing reads or writes it.
    static const std::string& ball();
};
