/*
 * Registers the render component types by name, each with Behaviour as its base, and sets up the
 * material and font loaders. Each field string is tied to a member by pointer, so renaming a
 * member changes nothing outside the code, while renaming a string changes the name the registry
 * knows.
 */
#include "engine/render/RenderTypes.h"

#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/render/FontFace.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SystemFonts.h"

namespace bt {

void registerRenderTypes() {
    // These entries point straight at MeshRenderer's data members, not at its accessor functions.
    registry()
        .add<MeshRenderer, Behaviour>("MeshRenderer")
        .field("mesh", &MeshRenderer::mesh_)
        .field("material", &MeshRenderer::material_)
        .field("color", &MeshRenderer::color_)
        .field("castShadow", &MeshRenderer::castShadow_);
    registry()
        .add<Light, Behaviour>("Light")
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("ambientColor", &Light::ambientColor);
    registry()
        .add<RenderSettings, Behaviour>("RenderSettings")
        .field("fog", &RenderSettings::fog)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogStart", &RenderSettings::fogStart)
        .field("fogEnd", &RenderSettings::fogEnd)
        .field("shadowGround", &RenderSettings::shadowGround)
        .field("shadowColor", &RenderSettings::shadowColor);
    registerMaterialLoader();
    registerFontLoader();
    bindSystemFonts(resources());
}

} // namespace bt
