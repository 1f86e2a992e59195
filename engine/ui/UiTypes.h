#pragma once

namespace bt {
// Registers the UI component types (Canvas, RectTransform, Image, Text, Button, the layout
// groups) and their enums, and installs the PNG loader for sprites.
void registerUiTypes();
} // namespace bt
