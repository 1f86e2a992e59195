#pragma once
// What a skin puts on a blue fighter. A look template "prefab/skins/<key>" has a SkinLook on its
// root; wearing it instantiates the template on the fighter (its children are the hat and any
// other extra parts), moves it under `attachTo` so it follows the animated rig, and recolours the
// fighter's own body parts listed in `paints`.
//
//   { "name": "Red", "components": [{ "type": "SkinLook", "fields": {
//       "attachTo": "Rig",
//       "paints": [{ "path": "Rig/Body", "color": "#E0483E" }] } }],
//     "children": [{ "name": "Cap", "position": [0, 0.92, 0], ... MeshRenderer ... }] }
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/FieldReader.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

// One recoloured part: the path of an object below the fighter's root that has a MeshRenderer.
struct SkinPaint {
    std::string path;
    bt::Color color = bt::Color::white();
};

template <>
struct bt::RecordFields<SkinPaint> {
    static constexpr const char* name = "SkinPaint";
    static auto fields() {
        return std::tuple{bt::recordField("path", &SkinPaint::path), bt::recordField("color", &SkinPaint::color)};
    }
};

class SkinLook : public bt::Behaviour {
public:
    std::string attachTo = "Rig"; // below the fighter's root; empty: the root itself
    std::vector<SkinPaint> paints;

    static std::string TemplatePath(const std::string& key) { return "prefab/skins/" + key; }

    // Dresses `fighter` in the skin `key`; null (and the fighter as it was) for the default skin.
    // A missing or broken look template, or a part the fighter does not have, is logged once per
    // skin and part and otherwise skipped: a fighter is never lost to its clothes.
    static SkinLook* Wear(bt::SceneObject& fighter, const std::string& key);
    // Undoes every look worn by `fighter`: its painted parts get their colours back and the
    // look's parts go (at the end of the frame).
    static void TakeOff(bt::SceneObject& fighter);

    // The faults already logged (tests clear it).
    static inline std::set<std::string> reported;

private:
    // The parts this look painted and their colours before it did.
    std::vector<std::pair<bt::Ref<bt::MeshRenderer>, bt::Color>> painted_;
};
