#pragma once
// One copy of the game per persistent data folder: two copies on one folder would mix their
// stored settings. The lock is an flock() on "bluetide.lock" in the folder, held for as long
// as this object lives and dropped by the system when the process ends, however it ends. In a
// folder that cannot be written the lock file is opened as it is, for reading, or, when there
// is none, the folder itself is locked: the game still shows the stored values.
#include <filesystem>
#include <string>

namespace bt {

class DataFolderLock {
public:
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    bool held() const { return fd_ >= 0; }
    // The folder cannot be written: the lock holds no process id.
    bool readOnly() const { return readOnly_; }
    // Why the lock is not held: another copy runs with the folder, or the lock file cannot be made.
    const std::string& error() const { return error_; }
    // "bluetide.lock" in `folder`.
    static std::filesystem::path lockFile(const std::filesystem::path& folder);

private:
    int fd_ = -1;
    bool readOnly_ = false;
    std::string error_;
};

} // namespace bt
