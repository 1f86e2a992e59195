#pragma once
// The game's one audio service: a looping music channel and an effect channel, both on the main
// camera's object, with the music and effect switches in the stored settings ("bgmkey",
// "effectKey"; both on at first start). Sounds are clips at "audio/" + name.
//
// Init must run first: until then every sound operation logs "AudioManager未初始化" and does
// nothing else.
#include <functional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/scene/SceneObject.h"

namespace bt {
class Camera;
}

class AudioManager {
public:
    AudioManager() = delete;

    using CompleteCallBack = std::function<void()>;

    static inline bt::Ref<bt::AudioSource> bgmSource;
    static inline bt::Ref<bt::AudioSource> effectSource;
    static inline bt::Ref<bt::SceneObject> defaultObj;

    // Puts both channels on the camera's object. A missing camera is logged and leaves the
    // service uninitialised.
    static void Init(bt::Camera* camera);

    static bool OnBgm();
    // On starts the music channel's current clip (if it has one), off stops it; then stores v.
    static void OnBgm(bool v);
    static bool OnEffect();
    // Stores v; sounds already playing go on.
    static void OnEffect(bool v);

    // Loops "audio/" + name from its beginning, unless music is switched off (then the channel
    // keeps its previous clip and stays as it is).
    static void PlayBgm(const std::string& name, float volume);
    static void PlayBgm(const std::string& name);
    static void PauseBgm();
    static void UnPauseBgm();

    // Plays "audio/" + name once on `obj` (on the effect channel when obj is defaultObj, else on
    // obj's own audio source, added when it has none), over whatever already plays there, and
    // calls completeCallBack after the clip's length cut to whole seconds (at once for clips
    // shorter than a second or missing). With effects off, or before Init, nothing plays and the
    // callback never runs.
    static void PlayEffect(bt::SceneObject* obj, const std::string& name, float volume,
                           CompleteCallBack completeCallBack);
    static void PlayEffect(const std::string& name, float volume, CompleteCallBack completeCallBack);
    static void PlayEffect(const std::string& name, CompleteCallBack completeCallBack);
    // PlayEffect(name) on the effect channel without a callback, unless `maxVoices` of that clip
    // already sound: three hundred fighters dying at once stay a patter, not a roar.
    static void PlayCrowdEffect(const std::string& name, int maxVoices);
    // Voices of "audio/" + name sounding now.
    static int Sounding(const std::string& name);

private:
    static inline const char* const bgmKey = "bgmkey";
    static inline const char* const effectKey = "effectKey";
    // True after Init; before it, false with "AudioManager未初始化" logged.
    static bool checkInitialised();
    static bt::Task<> playEffect(bt::SceneObject* obj, std::string name, float volume, CompleteCallBack completeCallBack);
};
