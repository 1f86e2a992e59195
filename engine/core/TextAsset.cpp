/*
 * Registers the loader that reads a whole ".json" or ".txt" file into a TextAsset. A failed read
 * is logged and gives null, which Resources::load() returns without caching.
 */
#include "engine/core/TextAsset.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace bt {

void registerTextAssetLoader() {
    resources().registerLoader<TextAsset>({".json", ".txt"}, [](const std::filesystem::path& file, const std::string& path) {
        auto text = readFile(file);
        if (!text) {
            log::error(file.string() + ": cannot read the text asset");
            return std::shared_ptr<void>();
        }
        auto asset = std::make_shared<TextAsset>();
        asset->path = path;
        asset->text = std::move(*text);
        return std::static_pointer_cast<void>(asset);
    });
}

} // namespace bt
