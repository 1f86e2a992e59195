#pragma once
// A text file under a resource root (".json" or ".txt"), loaded whole, for designer fields that
// name a text asset ("config": "config/Wedge"). It goes through bt::resources(), so `--resources`
// overlays replace it like any other asset.
#include <string>

namespace bt {

struct TextAsset {
    std::string path; // its resource path, for error messages
    std::string text;
};

// Registers the loader with bt::resources(); the scene module does it with its types.
void registerTextAssetLoader();

} // namespace bt
