/*
 * Turns extensionless resource paths into files by trying each root in order, then the bound
 * files, and caches what the typed loaders make of them. load() looks in the cache, picks the
 * loader for the type and calls find() with that loader's extensions; readText() uses the same
 * find() but reads the file afresh each time. Changing the roots or a binding empties the cache,
 * since a cached path could now lead to another file.
 */
#include "engine/core/Resources.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/Log.h"

namespace bt {

namespace fs = std::filesystem;

Resources& resources() {
    static Resources shared;
    return shared;
}

std::optional<std::string> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void Resources::setRoots(std::vector<fs::path> roots) {
    roots_ = std::move(roots);
    cache_.clear();
}

void Resources::addOverlay(const fs::path& root) {
    roots_.insert(roots_.begin(), root);
    cache_.clear();
}

void Resources::bindFile(const std::string& path, fs::path file) {
    boundFiles_[path] = std::move(file);
    cache_.clear();
}

bool Resources::isSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    // A drive prefix such as "C:" would make root / path drop the root on Windows.
    if (path.find(':') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        // At the last segment find() gives npos, which min() turns into the size; start then
        // passes the size and the loop ends. In "a//b" the second segment runs from 2 to 2, so it
        // is empty and refused.
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<fs::path> Resources::find(std::string_view path, const std::vector<std::string>& extensions) const {
    if (!isSafePath(path)) {
        log::warning("refused resource path \"" + std::string(path) + "\": it must stay inside the resources root");
        return std::nullopt;
    }
    for (const fs::path& root : roots_) {
        // Root order outranks extension order: a ".txt" in an overlay wins over a ".json" in a
        // later root.
        for (const std::string& ext : extensions) {
            fs::path file = root / (std::string(path) + ext);
            std::error_code ec;
            if (!fs::is_regular_file(file, ec)) continue;
            // A link inside a root must not lead out of it.
            const fs::path real = fs::weakly_canonical(file, ec);
            // The root is resolved too, so a root that is itself reached through a link still
            // matches its own files.
            const fs::path realRoot = fs::weakly_canonical(root, ec);
            const auto rel = real.lexically_relative(realRoot);
            if (rel.empty() || *rel.begin() == "..") {
                log::warning("refused resource \"" + std::string(path) + "\": it resolves outside " + root.string());
                continue;
            }
            return file;
        }
    }
    if (auto bound = boundFiles_.find(path); bound != boundFiles_.end()) {
        const fs::path& file = bound->second;
        std::error_code ec;
        // A bound file serves only callers that accept its own extension, compared
        // case-sensitively.
        if (std::find(extensions.begin(), extensions.end(), file.extension().string()) != extensions.end() &&
            fs::is_regular_file(file, ec))
            return file;
    }
    return std::nullopt;
}

static const std::vector<std::string>& textExtensions() {
    static const std::vector<std::string> exts{".json", ".txt", ".jsonl", ".csv", ".md", ""};
    return exts;
}

std::optional<std::string> Resources::readText(std::string_view path) const {
    auto file = find(path, textExtensions());
    if (!file) return std::nullopt;
    return readFile(*file);
}

std::vector<std::string> Resources::listTexts(std::string_view folder) const {
    std::set<std::string> names;
    // An empty folder means the roots themselves; isSafePath() would refuse it.
    if (!folder.empty() && !isSafePath(folder)) return {};
    const auto& exts = textExtensions();
    for (const fs::path& root : roots_) {
        std::error_code ec;
        const fs::path dir = folder.empty() ? root : root / std::string(folder);
        // With the error code, a root that lacks this folder gives an empty range instead of an
        // exception.
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            if (!entry.is_regular_file()) continue;
            const std::string ext = entry.path().extension().string();
            if (std::find(exts.begin(), exts.end(), ext) == exts.end()) continue;
            const std::string stem = entry.path().stem().string();
            names.insert(folder.empty() ? stem : std::string(folder) + "/" + stem);
        }
    }
    return {names.begin(), names.end()};
}

void Resources::registerLoader(std::type_index type, std::vector<std::string> extensions, Loader loader) {
    loaders_[type] = TypedLoader{std::move(extensions), std::move(loader)};
    // Assets of this type came from the loader being replaced, so they are dropped; other types
    // stay cached.
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->first.first == type) it = cache_.erase(it);
        else ++it;
    }
}

std::shared_ptr<void> Resources::load(std::type_index type, std::string_view path) {
    // The type is part of the key, so one path can be cached once per asset type.
    auto key = std::make_pair(type, std::string(path));
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    auto loader = loaders_.find(type);
    if (loader == loaders_.end()) return nullptr;
    auto file = find(path, loader->second.extensions);
    if (!file) return nullptr;
    auto asset = loader->second.load(*file, std::string(path));
    if (asset) cache_[key] = asset;
    return asset;
}

} // namespace bt
