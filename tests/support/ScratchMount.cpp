/*
 * Mounts a size-limited tmpfs, fills it through one filler file and detaches it at the end.
 * Filling needs a writable mount, so it has to come before makeReadOnly.
 */
#include "tests/support/ScratchMount.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace bt::test {

namespace fs = std::filesystem;

ScratchMount::ScratchMount(fs::path at, std::size_t bytes) : at_(std::move(at)) {
    std::error_code ec;
    fs::create_directories(at_, ec);
    const std::string options = "size=" + std::to_string(bytes);
    // A folder that could not be created shows up here as a failed mount, with the reason in
    // errno.
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted_) why_ = std::string("cannot mount a small tmpfs here: ") + std::strerror(errno);
}

ScratchMount::~ScratchMount() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
}

void ScratchMount::fillLeaving(std::size_t leave) {
    const fs::path filler = at_ / "filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string block(4096, 'x');
    // A short or failed write means that no whole block fits any more.
    while (::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size())) {
    }
    ::close(fd);
    std::error_code ec;
    const auto size = fs::file_size(filler, ec);
    // Cutting the filler's end frees the space: 1000000 bytes with 4096 to leave become 995904.
    fs::resize_file(filler, size > leave ? size - leave : 0, ec);
}

void ScratchMount::removeFiller() {
    std::error_code ec;
    fs::remove(at_ / "filler", ec);
}

bool ScratchMount::makeReadOnly() {
    return mounted_ && ::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

} // namespace bt::test
