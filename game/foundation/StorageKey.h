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
    // "ball" followed by the device identifier. Formed at first use, not at program start, so
    // that it belongs to the data folder the command line chose (and formed again for another
    // data folder, as tests use them); nothing reads or writes it.
    static const std::string& ball();
};
