/*
 * Replaces and renames files so that the result outlasts a crash. A write goes to a temporary
 * file, is synced, takes the final name by rename, and then the folder is synced, in that order.
 * Moving a damaged file aside ends with the same folder sync, and each folder sync that could open
 * its folder finishes by running the platform hook.
 */
#include "engine/storage/DurableFile.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace bt {

namespace fs = std::filesystem;

namespace {

std::string lastError() { return std::strerror(errno); }

bool writeAll(int fd, std::string_view text) {
    // write() may take only part of the text: if 4 of 10 bytes go out, the view shrinks to the
    // other 6 and the loop goes on. An interrupted call is simply repeated.
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

DurableSyncHook durableSyncHook = nullptr;

} // namespace

void setDurableSyncHook(DurableSyncHook hook) { durableSyncHook = hook; }

void syncDurableWrites() {
    if (durableSyncHook) durableSyncHook();
}

bool syncFolder(const fs::path& folder) {
    // The parent path of a bare file name is empty, which means the working folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    syncDurableWrites();
    return ok;
}

bool writeFileDurably(const fs::path& file, std::string_view text, std::string& error) {
    // Beside the target, so both names are on one file system, where rename replaces the old file
    // in a single step.
    const fs::path temp = fs::path(file).concat(".tmp");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + temp.string() + ": " + lastError();
        return false;
    }
    // The content must reach the disk before the rename, or a power cut could leave the final name
    // on an incomplete file.
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    // The message is built before close and unlink, which may change errno.
    if (!written) error = "cannot write " + temp.string() + ": " + lastError();
    ::close(fd);
    if (!written) {
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        error = "cannot replace " + file.string() + ": " + lastError();
        ::unlink(temp.c_str());
        return false;
    }
    if (!syncFolder(file.parent_path())) {
        error = "cannot sync the folder of " + file.string() + ": " + lastError();
        return false;
    }
    return true;
}

namespace {

std::string fileTimestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// concat adds no separator: "a.db" with "-wal" gives "a.db-wal". The path is taken by value, so
// the caller's stays as it was.
fs::path withSuffix(fs::path file, const std::string& suffix) { return file.concat(suffix); }

} // namespace

fs::path setAside(const fs::path& file, std::string& error, const std::vector<std::string>& companionSuffixes) {
    const std::string stamp = fileTimestamp();
    for (int attempt = 1; attempt < 1000; ++attempt) {
        std::string name = file.filename().string() + ".damaged-" + stamp;
        if (attempt > 1) name += "-" + std::to_string(attempt);
        const fs::path target = file.parent_path() / name;
        std::error_code ec;
        if (fs::exists(fs::symlink_status(target, ec))) continue;
        // A name is free only when its companion names are free too, since rename would silently
        // replace a file already there.
        bool taken = false;
        for (const std::string& suffix : companionSuffixes)
            taken = taken || fs::exists(fs::symlink_status(withSuffix(target, suffix), ec));
        if (taken) continue;
        // A companion left without its file (a crash between two renames) still moves.
        if (fs::exists(fs::symlink_status(file, ec))) {
            // The main file goes first, so when its move fails no companion has been moved away
            // from it.
            fs::rename(file, target, ec);
            if (ec) {
                error = "cannot move " + file.string() + " to " + target.string() + ": " + ec.message();
                return {};
            }
        }
        for (const std::string& suffix : companionSuffixes) {
            const fs::path companion = withSuffix(file, suffix);
            if (!fs::exists(fs::symlink_status(companion, ec))) continue;
            fs::rename(companion, withSuffix(target, suffix), ec);
            // A companion that stays behind sets the error, yet the new path is still returned;
            // success is told by the path, not by an empty error.
            if (ec) error = "cannot move " + companion.string() + ": " + ec.message();
        }
        syncFolder(file.parent_path());
        return target;
    }
    error = "too many damaged copies of " + file.string() + " already set aside";
    return {};
}

} // namespace bt
