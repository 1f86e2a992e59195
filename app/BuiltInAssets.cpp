/*
 * Picks the assets folder; an empty environment variable counts as unset, and an unreadable
 * executable link or a missing scene folder leads to the build-time path.
 */
#include "app/BuiltInAssets.h"

#include <cstdlib>

namespace app {

namespace fs = std::filesystem;

fs::path builtInAssets() {
    if (const char* env = std::getenv("BLUETIDE_ASSETS"); env && *env) return env;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path installed = (exe.parent_path() / BLUETIDE_INSTALLED_ASSETS).lexically_normal();
        if (fs::is_directory(installed / "scene", ec)) return installed;
    }
    return BLUETIDE_ASSETS_DIR;
}

} // namespace app
