// Materials: parsed, or refused with an error naming the file.
#include <cstdlib>

#include "engine/render/Material.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUp();
    std::string error;
    auto material = bt::parseMaterial(fuzz::text(data, size), "fuzz.json", error);
    if (!material && error.rfind("fuzz.json", 0) != 0) std::abort(); // every refusal names the file
    return 0;
}
