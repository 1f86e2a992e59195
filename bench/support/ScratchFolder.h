#pragma once
// A folder of this benchmark process's own under the system's temporary folder, removed when the
// process ends, so two benchmark runs on one machine never write into each other's files.
#include <filesystem>
#include <string_view>

namespace bench {

// `name` below the process's folder, made empty (created on first use).
std::filesystem::path scratchFolder(std::string_view name);

} // namespace bench
