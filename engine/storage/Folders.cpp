/*
 * Works out the folders for stored data, read-only resources and the log from one shared state. A
 * folder set explicitly wins over the environment, and the environment over the home folder. The
 * persistent folder is resolved and created on first request, then remembered until another one is
 * set.
 */
#include "engine/storage/Folders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace bt {

namespace fs = std::filesystem;

namespace {

// An empty path means "not set". The persistent path counts only while persistentReady is true.
struct FolderState {
    fs::path explicitPersistent;
    fs::path persistent;
    bool persistentReady = false;
    fs::path data;
};

// Built on the first call, so it is ready even for code that runs during static initialisation.
FolderState& state() {
    static FolderState s;
    return s;
}

fs::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

// $VARIABLE/bluetide, else ~/FALLBACK/bluetide; the XDG rules ignore an empty or relative value.
fs::path xdgFolder(const char* variable, const fs::path& fallback) {
    if (const char* xdg = std::getenv(variable); xdg && *xdg == '/') return fs::path(xdg) / "bluetide";
    const fs::path home = homeFolder();
    // With no home folder the fallback is not used, so data and state both land in the same
    // ".bluetide" folder.
    if (home.empty()) return fs::current_path() / ".bluetide";
    return home / fallback / "bluetide";
}

} // namespace

fs::path defaultPersistentDataFolder() { return xdgFolder("XDG_DATA_HOME", fs::path(".local") / "share"); }

fs::path defaultStateFolder() { return xdgFolder("XDG_STATE_HOME", fs::path(".local") / "state"); }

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
    // Set after a failure too, so creation is not tried again until setPersistentDataFolder clears
    // the flag.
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

fs::path logFilePath() {
    // Reads the explicit folder directly, because persistentDataFolder() would create the folder
    // and might log an error before the log file is open.
    const FolderState& s = state();
    return (s.explicitPersistent.empty() ? defaultStateFolder() : s.explicitPersistent) / "bluetide.log";
}

void openLogFile() {
    const fs::path file = logFilePath();
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec); // when it cannot, opening the file says why
    log::openFile(file.string());
}

} // namespace bt
