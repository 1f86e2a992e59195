#pragma once
// A small tmpfs mounted for one test, to meet a full disk or a read-only folder for real. Root
// (or CAP_SYS_ADMIN) is needed; where the machine does not allow it, mounted() is false and
// why() says why, for the test's skip message.
#include <cstddef>
#include <filesystem>
#include <string>

namespace bt::test {

class ScratchMount {
public:
    ScratchMount(std::filesystem::path at, std::size_t bytes);
    ~ScratchMount();
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::filesystem::path& path() const { return at_; }

    // Fills the file system up to its last `leave` bytes or so, with the file "filler".
    void fillLeaving(std::size_t leave);
    void removeFiller();
    // Mounts it again read-only, as a read-only medium or a locked-down folder would be.
    bool makeReadOnly();

private:
    std::filesystem::path at_;
    bool mounted_ = false;
    std::string why_;
};

} // namespace bt::test
