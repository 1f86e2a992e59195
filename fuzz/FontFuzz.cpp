// Font files as the window build meets them: read by the font library, then the glyphs of some
// Latin and Chinese text laid out and rasterised into a small atlas at a few sizes. A font is
// read or refused with a reason naming it; nothing else.
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/FontAtlas.h"
#include "engine/render/FontFace.h"
#include "engine/render/TextLayout.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUp();
    std::string error;
    auto face = bt::FontFace::fromData(std::vector<std::uint8_t>(data, data + size), "fuzz.ttf", error);
    if (!face) {
        if (error.find("fuzz.ttf") == std::string::npos) std::abort(); // every refusal names the file
        return 0;
    }
    bt::FontAtlas atlas(256, 256);
    const std::vector<const bt::FontFace*> fonts{face.get()};
    for (float px : {9.0f, 30.0f, 120.0f})
        bt::layoutText("Blue Tide AVA fi 0123 \xE8\x93\x9D\xE8\x89\xB2\n!", fonts, px, {{0, 0}, {200, 100}},
                       bt::Alignment::MiddleCenter, atlas);
    return 0;
}
