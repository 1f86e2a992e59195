/*
 * Makes one uniquely named folder per process on first use and hands out emptied subfolders of it,
 * all removed together when static objects are destroyed at normal exit.
 */
#include "bench/support/ScratchFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace bench {

namespace {

class ProcessFolder {
public:
    ProcessFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bluetide-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder like " + pattern);
        path_ = pattern;
    }
    ~ProcessFolder() {
        // Taking an error_code keeps a failed removal from throwing out of the destructor, which
        // would terminate the process.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace

std::filesystem::path scratchFolder(std::string_view name) {
    static const ProcessFolder folder;
    const std::filesystem::path dir = folder.path() / name;
    // Asking for a name again wipes what was written under it before.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace bench
