#pragma once
// Materials: how a mesh's surface looks. A material is a JSON asset ("materials/Blue"):
//
//   { "color": "#3A7BFF", "texture": "textures/Stripes", "lit": true, "transparent": false }
//
// Every key is optional: white, no texture, lit, opaque. The colour is "#RRGGBB", "#RRGGBBAA" or
// an array of 3 or 4 channels 0..1; the texture is a PNG sprite by resource path, multiplied by
// the colour. Lit surfaces take the scene's directional and ambient light, unlit ones show their
// colour as it is; transparent ones blend by alpha and are drawn after everything opaque.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace bt {

struct Sprite;

struct Material {
    std::string path; // resource path it was loaded from (empty when made in code)
    Color color = Color::white();
    std::shared_ptr<Sprite> texture;
    std::string texturePath;
    bool lit = true;
    bool transparent = false;
};

// The material used where none is given: white, lit, opaque.
const std::shared_ptr<Material>& defaultMaterial();

// Reads a material from its JSON text; null with `error` set (naming the source, the key and
// what is wrong) when the text is broken or its texture cannot be loaded.
std::shared_ptr<Material> parseMaterial(std::string_view json, const std::string& sourceName, std::string& error);

// Installs the loader for Material (".json" files) in the engine's resources (repeatable).
void registerMaterialLoader();

} // namespace bt
