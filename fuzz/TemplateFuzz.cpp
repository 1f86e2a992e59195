// The template reader: any text either parses and checks, or is refused with a TemplateError.
#include "engine/scene/Template.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUpWithEngine();
    try {
        bt::templates().parse(fuzz::text(data, size), "fuzz.json");
    } catch (const bt::TemplateError&) {
    }
    return 0;
}
