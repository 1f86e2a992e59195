#pragma once

namespace bt {
// Registers Component and Behaviour, the roots every other registered type derives from.
void registerSceneTypes();
} // namespace bt
