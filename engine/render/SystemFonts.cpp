/*
 * Joins the build-time fonts folder to each table entry's relative file and binds the result to
 * its resource path.
 */
#include "engine/render/SystemFonts.h"

#include "engine/core/Resources.h"

namespace bt {

std::filesystem::path systemFontsFolder() { return BLUETIDE_FONTS_DIR; }

void bindSystemFonts(Resources& resources) {
    for (const SystemFont& font : kSystemFonts) resources.bindFile(font.path, systemFontsFolder() / font.file);
}

} // namespace bt
