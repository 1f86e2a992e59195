/*
 * Builds materials from JSON files and registers the loader that does so by resource path. The
 * loader reads the file, parseMaterial() checks the text and fills a fresh Material key by key,
 * and a texture key loads its sprite on the way. The first fault ends the parse with a null result
 * and a message naming the source and, for a bad entry, its key. The loader logs that message.
 */
#include "engine/render/Material.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/FieldReader.h"
#include "engine/core/JsonCheck.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Sprite.h"

namespace bt {

namespace {

// An array is gathered in ch first, so a bad element leaves out untouched. Alpha starts at 1: [1,
// 0.5, 0] gives an opaque colour.
bool readColor(const nlohmann::json& j, Color& out) {
    if (j.is_string()) return parseHexColor(j.get<std::string>(), out);
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    float ch[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        const double v = j[i].get<double>();
        // Checked as a double, before the narrowing below.
        if (!fitsFloat(v)) return false;
        ch[i] = static_cast<float>(v);
    }
    out = Color(ch[0], ch[1], ch[2], ch[3]);
    return true;
}

} // namespace

// One instance shared by all callers: a change made through the pointer shows everywhere it is
// used.
const std::shared_ptr<Material>& defaultMaterial() {
    static const std::shared_ptr<Material> material = std::make_shared<Material>();
    return material;
}

// Keys left out keep Material's defaults, so {} is a valid material. Unknown keys are refused,
// which catches misspelt ones.
std::shared_ptr<Material> parseMaterial(std::string_view json, const std::string& sourceName, std::string& error) {
    if (auto problem = checkJsonText(json)) {
        error = sourceName + ": " + *problem;
        return nullptr;
    }
    // The last argument turns exceptions off; a syntax error gives a discarded value instead.
    const nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded()) {
        error = sourceName + ": not valid JSON";
        return nullptr;
    }
    if (!j.is_object()) {
        error = sourceName + ": a material is a JSON object";
        return nullptr;
    }
    // Sets the error and returns null, so a branch can report and leave in one statement.
    auto bad = [&](const std::string& key, const std::string& what) {
        error = sourceName + ": \"" + key + "\": " + what;
        return nullptr;
    };
    auto material = std::make_shared<Material>();
    for (const auto& [key, value] : j.items()) {
        if (key == "color") {
            if (!readColor(value, material->color))
                return bad(key, "expected \"#RRGGBB\", \"#RRGGBBAA\" or an array of 3 or 4 numbers");
        } else if (key == "lit" || key == "transparent") {
            if (!value.is_boolean()) return bad(key, "expected true or false");
            (key == "lit" ? material->lit : material->transparent) = value.get<bool>();
        } else if (key == "texture") {
            // null means the same as no texture key.
            if (value.is_null()) continue;
            if (!value.is_string()) return bad(key, "expected a resource path");
            material->texturePath = value.get<std::string>();
            // The path comes from the file's text, so it is checked before anything is loaded by
            // it.
            if (!Resources::isSafePath(material->texturePath))
                return bad(key, "\"" + material->texturePath + "\" is not a resource path");
            material->texture = resources().load<Sprite>(material->texturePath);
            if (!material->texture) return bad(key, "no PNG sprite \"" + material->texturePath + "\"");
        } else {
            return bad(key, "unknown key (color, texture, lit, transparent)");
        }
    }
    return material;
}

void registerMaterialLoader() {
    // A material's texture is loaded as a Sprite, so that loader has to be there as well.
    registerSpriteLoader();
    resources().registerLoader<Material>(
        {".json"}, [](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<void> {
            const auto text = readFile(file);
            if (!text) {
                log::error("material " + path + ": cannot read " + file.string());
                return nullptr;
            }
            std::string error;
            auto material = parseMaterial(*text, file.string(), error);
            if (!material) {
                log::error("material " + path + ": " + error);
                return nullptr;
            }
            // Set here because parseMaterial() is given only the file's name, not the resource
            // path.
            material->path = path;
            return material;
        });
}

} // namespace bt
