#pragma once
// Designer values read from the main scene's file without building it (the checker and
// `--print-rules` run before, or without, a game).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Data.h"

namespace app {

// The `fields` of the first component of `type` in the template at `path`, searched in `roots`
// (the first root that has the file wins). Empty when the file or the component is missing;
// `error` then says which.
std::optional<bt::Data> componentFields(const std::vector<std::filesystem::path>& roots, const std::string& path,
                                        const std::string& type, std::string& error);

} // namespace app
