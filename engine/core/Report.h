#pragma once
// Sections of the run report (`--report FILE`). Engine modules and game code add their own
// section by name; the app asks every section for its value when the run ends.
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

} // namespace bt::report
