/*
 * Makes AudioSource's fields and operations reachable by name through the registry, and connects
 * .ogg and .wav resources to the clip loader.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"

namespace bt {

void registerAudioTypes() {
    // "volume" binds the private volume_ directly, which is why the class names this function a
    // friend.
    registry()
        .add<AudioSource, Behaviour>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume_)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .op("play", &AudioSource::play)
        .op("stop", &AudioSource::stop)
        .op("pause", &AudioSource::pause)
        .op("resume", &AudioSource::resume);
    // Converting to shared_ptr<void> keeps the clip's own deleter; a failed load stays null.
    resources().registerLoader<AudioClip>({".ogg", ".wav"}, [](const std::filesystem::path& file,
                                                               const std::string& path) -> std::shared_ptr<void> {
        return loadAudioClipFile(file, path);
    });
}

} // namespace bt
