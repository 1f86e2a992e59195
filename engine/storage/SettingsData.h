#pragma once
// The stored settings as report data: one JSON object of every key and value, in key order.
#include "engine/core/Data.h"
#include "engine/storage/SettingsSql.h"

namespace bt {

// Built in one pass: the entries come unique and ordered from one read of the store, so each is
// appended as it comes (looking each key up among those before it would cost N^2 for N keys).
Data settingsData(SettingEntries entries);

} // namespace bt
