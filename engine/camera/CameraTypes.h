#pragma once

namespace bt {
// Registers the "Camera" component type.
void registerCameraTypes();
} // namespace bt
