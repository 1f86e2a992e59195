#pragma once
// Sections of the run report (`--report FILE`). Engine modules and game code add their own
// section by name; the app asks every section for its value when the run ends.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Data.h"

namespace bt::report {

// Adds (or replaces) the section `name`; `fill` is called once, when the report is written.
void addSection(const std::string& name, std::function<Data()> fill);
void removeSection(const std::string& name);
// Every section in the order they were added.
std::vector<std::pair<std::string, Data>> collect();

// The lists that sections are written from keep their newest kHistory entries (up to half as
// many more between two trims), so a game left running for days does not grow without end:
// every entry kept is a small allocation that pins a page of the heap.
inline constexpr std::size_t kHistory = 200;
// Drops the oldest entries beyond kHistory, half a history at a time (amortised, no shifting on
// every push).
template <class List>
void keepNewest(List& list) {
    if (list.size() > kHistory + kHistory / 2) list.erase(list.begin(), list.begin() + (list.size() - kHistory));
}

} // namespace bt::report
