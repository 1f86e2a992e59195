#pragma once
// Assets by resource path.
//
// A resource path is relative, uses '/', and has no extension: "levels/Level1", "audio/BGM".
// Roots are searched in order: overlays given with --resources first, the built-in assets/
// last, so content can be added or replaced without rebuilding; then the files bound to a path
// from outside the roots. A path that would leave its
// root (absolute, "..", a backslash, an empty segment) is refused.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace bt {

class Resources {
public:
    // Loads an asset of one type from a file; returns null (with its own log line) on failure.
    using Loader = std::function<std::shared_ptr<void>(const std::filesystem::path& file, const std::string& path)>;

    Resources() = default;
    explicit Resources(std::vector<std::filesystem::path> roots) : roots_(std::move(roots)) {}

    void setRoots(std::vector<std::filesystem::path> roots);
    void addOverlay(const std::filesystem::path& root); // searched before the existing roots
    const std::vector<std::filesystem::path>& roots() const { return roots_; }

    // Serves `path` from `file`, a file outside the roots (the system's fonts), when no root has
    // it: a root can still replace it. Binding a path again replaces the file.
    void bindFile(const std::string& path, std::filesystem::path file);

    // True when `path` is a well-formed resource path that cannot leave a root.
    static bool isSafePath(std::string_view path);

    // The file for `path` with one of `extensions` (".json", ...) in the first root that has it.
    std::optional<std::filesystem::path> find(std::string_view path,
                                              const std::vector<std::string>& extensions) const;

    // Text assets: any file whose name without extension is `path` (".json", ".txt", ...).
    std::optional<std::string> readText(std::string_view path) const;
    // The resource paths of every text asset directly under `folder` in any root, sorted.
    std::vector<std::string> listTexts(std::string_view folder) const;

    // Typed assets: a loader per type, results cached by path (a failure is not cached).
    void registerLoader(std::type_index type, std::vector<std::string> extensions, Loader loader);
    template <class T>
    void registerLoader(std::vector<std::string> extensions, Loader loader) {
        registerLoader(typeid(T), std::move(extensions), std::move(loader));
    }
    std::shared_ptr<void> load(std::type_index type, std::string_view path);
    template <class T>
    std::shared_ptr<T> load(std::string_view path) {
        return std::static_pointer_cast<T>(load(typeid(T), path));
    }
    bool hasLoader(std::type_index type) const { return loaders_.count(type) != 0; }
    void clearCache() { cache_.clear(); }

private:
    struct TypedLoader {
        std::vector<std::string> extensions;
        Loader load;
    };
    std::vector<std::filesystem::path> roots_;
    std::map<std::string, std::filesystem::path, std::less<>> boundFiles_;
    std::map<std::type_index, TypedLoader> loaders_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache_;
};

// The running engine's resources.
Resources& resources();

// Reads a whole file; nothing when it cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& file);

} // namespace bt
