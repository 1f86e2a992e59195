#pragma once
// A disk that runs full on demand, for the stored settings: while a FailingDisk lives it is
// SQLite's default file layer, passing everything to the real one except that, while `full` is
// set, every write of a file fails as a full disk does (SQLITE_FULL). Stores opened meanwhile
// go through it; the real layer is the default again when it goes.
#include <atomic>

namespace bt::test {

class FailingDisk {
public:
    FailingDisk();
    ~FailingDisk();
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

    void setFull(bool full) { full_ = full; }
    // Writes refused since this layer was made.
    int refusedWrites() const { return refused_; }

    static inline std::atomic<bool> full_{false};
    static inline std::atomic<int> refused_{0};
};

} // namespace bt::test
