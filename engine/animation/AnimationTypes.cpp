/*
 * Makes the animation components and their assets known to the engine's registry and resource
 * system. Both asset loaders share jsonLoader, which reads the file, runs the parser it was given
 * and turns an AnimationAssetError into a log entry and a null asset. The parsers themselves are
 * therefore free to throw at the first mistake.
 */
#include "engine/animation/AnimationTypes.h"

#include "engine/animation/AnimationAssetError.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"

namespace bt {

namespace {
// "hero/walk" gives "walk"; a path without a slash is returned whole.
std::string lastSegment(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Loads one asset file; a broken one is an error in the log and no asset.
template <class Parse>
Resources::Loader jsonLoader(const char* what, Parse parse) {
    // The loader keeps `what` as a bare pointer, so it must outlive the loader; the string
    // literals passed below do.
    return [what, parse](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<void> {
        const auto text = readFile(file);
        if (!text) {
            log::error("cannot read the " + std::string(what) + " " + file.string());
            return nullptr;
        }
        try {
            // Only AnimationAssetError is handled here; any other exception goes on to whoever
            // asked for the asset.
            return parse(*text, file.string(), path);
        } catch (const AnimationAssetError& e) {
            log::error(e.what());
            return nullptr;
        }
    };
}
} // namespace

void registerAnimationTypes() {
    registry()
        .add<Animator, Behaviour>("Animator")
        .field("controller", &Animator::controller);
    // The cast on play selects the overload that takes a string.
    registry()
        .add<ClipPlayer, Behaviour>("ClipPlayer")
        .field("clip", &ClipPlayer::clip)
        .field("clips", &ClipPlayer::clips)
        .field("loop", &ClipPlayer::loop)
        .field("playOnAwake", &ClipPlayer::playOnAwake)
        .field("speed", &ClipPlayer::speed)
        .op("play", static_cast<void (ClipPlayer::*)(const std::string&)>(&ClipPlayer::play))
        .op("stop", &ClipPlayer::stop);

    resources().registerLoader<AnimationClip>(
        {".json"}, jsonLoader("animation clip", [](const std::string& text, const std::string& source,
                                                                  const std::string& path) {
            // The cast to void keeps the shared ownership and the original deleter, so the clip is
            // still destroyed as an AnimationClip.
            return std::static_pointer_cast<void>(AnimationClip::parse(text, source, lastSegment(path)));
        }));
    resources().registerLoader<AnimatorController>(
        {".json"}, jsonLoader("animator controller", [](const std::string& text,
                                                                            const std::string& source,
                                                                            const std::string&) {
            return std::static_pointer_cast<void>(AnimatorController::parse(text, source));
        }));
}

} // namespace bt
