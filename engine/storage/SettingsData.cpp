/*
 * Turns stored settings into one report object, moving each key and value out of the entries in
 * their given order.
 */
#include "engine/storage/SettingsData.h"

#include <variant>

namespace bt {

Data settingsData(SettingEntries entries) {
    Data::Object members;
    members.reserve(entries.size());
    for (auto& [key, value] : entries)
        members.emplace_back(std::move(key), std::visit([](auto& v) { return Data(std::move(v)); }, value));
    return Data(std::move(members));
}

} // namespace bt
