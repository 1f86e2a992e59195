#include "engine/storage/Folders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace bt {

namespace fs = std::filesystem;

namespace {

struct FolderState {
    fs::path explicitPersistent;
    fs::path persistent;
    bool persistentReady = false;
    fs::path data;
};

FolderState& state() {
    static FolderState s;
    return s;
}

fs::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

} // namespace

fs::path defaultPersistentDataFolder() {
    // The XDG rules ignore an empty or relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "bluetide";
    const fs::path home = homeFolder();
    if (home.empty()) return fs::current_path() / ".bluetide";
    return home / ".local" / "share" / "bluetide";
}

void setPersistentDataFolder(const fs::path& folder) {
    FolderState& s = state();
    s.explicitPersistent = folder;
    s.persistentReady = false;
}

const fs::path& persistentDataFolder() {
    FolderState& s = state();
    if (s.persistentReady) return s.persistent;
    s.persistent = s.explicitPersistent.empty() ? defaultPersistentDataFolder() : s.explicitPersistent;
    std::error_code ec;
    fs::create_directories(s.persistent, ec);
    if (ec || !fs::is_directory(s.persistent, ec))
        log::error("cannot create the persistent data folder " + s.persistent.string() + ": " +
                   (ec ? ec.message() : std::string("a file is in the way")));
    s.persistentReady = true;
    return s.persistent;
}

void setDataFolder(const fs::path& folder) { state().data = folder; }

fs::path dataFolder() {
    if (!state().data.empty()) return state().data;
    const auto& roots = resources().roots();
    if (!roots.empty()) return roots.back();
    return fs::current_path();
}

fs::path logFilePath() { return persistentDataFolder() / "bluetide.log"; }

void openLogFile() { log::openFile(logFilePath().string()); }

} // namespace bt
