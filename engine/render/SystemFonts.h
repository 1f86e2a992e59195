#pragma once
// The game's fonts are Debian's own (fonts-roboto-unhinted, fonts-droid-fallback), read where
// those packages put them instead of being carried as copies. They sit below one fonts folder,
// set when the game is built (BLUETIDE_FONTS_DIR, /usr/share/fonts/truetype); a build that packs
// them elsewhere (the browser's file system) keeps the same files at the same places below it.
// A resources root with its own "fonts/Roboto-Bold.ttf" still replaces the system's.
#include <filesystem>

#include "engine/render/FontFace.h"

namespace bt {

class Resources;

struct SystemFont {
    const char* path; // resource path
    const char* file; // below the fonts folder
};

inline constexpr SystemFont kSystemFonts[] = {
    {kDefaultFont, "roboto/unhinted/RobotoTTF/Roboto-Bold.ttf"},
    {kFallbackFont, "droid/DroidSansFallbackFull.ttf"},
};

std::filesystem::path systemFontsFolder();
// Binds each font's resource path to its file in the fonts folder.
void bindSystemFonts(Resources& resources);

} // namespace bt
