#pragma once

namespace bt {
// Registers MeshRenderer, Light and RenderSettings, and installs the loaders for materials
// (".json") and fonts (".ttf", ".otf").
void registerRenderTypes();
} // namespace bt
