#pragma once
#include <string>

class CurrencyType {
public:
    CurrencyType() = delete;
    // The coin template thrown on screen when gold is paid out.
    static inline const std::string Gold = "prefab/Coin";
};
