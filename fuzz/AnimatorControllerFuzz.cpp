// Animation controllers: parsed, or refused with an AnimationAssetError.
#include "engine/animation/AnimationAssetError.h"
#include "engine/animation/AnimatorController.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUp();
    try {
        // The result is dropped: parsing has to return or throw the one type caught below, and any
        // other exception escapes and ends the run.
        bt::AnimatorController::parse(fuzz::text(data, size), "fuzz.json");
    } catch (const bt::AnimationAssetError&) {
    }
    return 0;
}
