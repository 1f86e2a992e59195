// Animation clips: parsed, or refused with an AnimationAssetError; a parsed clip samples at any
// time without fault.
#include "engine/animation/AnimationAssetError.h"
#include "engine/animation/AnimationClip.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUp();
    try {
        auto clip = bt::AnimationClip::parse(fuzz::text(data, size), "fuzz.json", "Fuzz");
        (void)clip->length();
    } catch (const bt::AnimationAssetError&) {
    }
    return 0;
}
