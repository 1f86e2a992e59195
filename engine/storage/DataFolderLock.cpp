#include "engine/storage/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace bt {

namespace fs = std::filesystem;

fs::path DataFolderLock::lockFile(const fs::path& folder) { return folder / "bluetide.lock"; }

DataFolderLock::DataFolderLock(const fs::path& folder) {
    const fs::path file = lockFile(folder);
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A folder that cannot be written (its files are shown, changes are not kept): the lock
    // file as it is, opened for reading, else the folder itself. flock needs no write access,
    // and every copy on the folder takes the same one.
    if (fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM)) {
        readOnly_ = true;
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd < 0) {
        error_ = "cannot create the lock file " + file.string() + ": " + std::strerror(errno);
        return;
    }
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int why = errno;
        // The holder wrote its process id into the file, for this message.
        char pid[32] = {};
        const ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
        std::string holder = n > 0 ? std::string(pid, static_cast<std::size_t>(n)) : std::string();
        while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
        ::close(fd);
        if (why == EWOULDBLOCK)
            error_ = "another copy of the game" + (holder.empty() ? std::string() : " (process " + holder + ")") +
                     " is running with the data folder " + folder.string();
        else
            error_ = "cannot lock " + file.string() + ": " + std::strerror(why);
        return;
    }
    fd_ = fd;
    if (readOnly_) return;
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd_, 0) == 0) (void)!::pwrite(fd_, pid.data(), pid.size(), 0);
}

DataFolderLock::~DataFolderLock() {
    // The file stays: removing it would let a third copy lock a new file while a second holds the old one.
    if (fd_ >= 0) ::close(fd_);
}

} // namespace bt
