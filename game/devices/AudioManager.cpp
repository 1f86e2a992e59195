/*
 * Plays looping music and one-shot effects through two audio sources on the camera's object. Init
 * must come first because it creates both; before that, playback requests log an error and play
 * nothing, while the on/off choices can still be read and saved. Those choices are kept in
 * SimpleStorage and looked up at each request. The PlayEffect overloads all end in the playEffect
 * coroutine, which picks a channel, starts the clip and later runs the callback.
 */
#include "game/devices/AudioManager.h"

#include <cmath>
#include <stdexcept>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/foundation/Loader.h"
#include "game/foundation/SimpleStorage.h"

using storage::SimpleStorage;

namespace {
constexpr const char* kNotInitialised = "AudioManager未初始化";
}

void AudioManager::Init(bt::Camera* camera) {
    if (!camera) {
        bt::log::error("AudioManager: there is no main camera to put the sound channels on");
        return;
    }
    bt::SceneObject& obj = camera->object();
    defaultObj = &obj;
    // Music gets a source of its own, so stopping it, pausing it or changing its clip leaves the
    // effects alone.
    bt::AudioSource* bgm = obj.addComponent<bt::AudioSource>();
    bgm->loop = true;
    bgmSource = bgm;
    effectSource = obj.addComponent<bt::AudioSource>();
}

bool AudioManager::checkInitialised() {
    // One test covers both channels, as Init sets them together.
    if (bgmSource) return true;
    bt::log::error(kNotInitialised);
    return false;
}

bool AudioManager::OnBgm() { return SimpleStorage::loadBool(bgmKey); }

void AudioManager::OnBgm(bool v) {
    // Switching before Init has no channel to start or stop; the choice is still kept.
    if (checkInitialised()) {
        // This starts whatever clip the channel already holds; a name given to PlayBgm while music
        // was off was not kept.
        if (v) bgmSource->play();
        else bgmSource->stop();
    }
    SimpleStorage::save(bgmKey, v);
}

bool AudioManager::OnEffect() { return SimpleStorage::loadBool(effectKey); }

void AudioManager::OnEffect(bool v) { SimpleStorage::save(effectKey, v); }

void AudioManager::PlayBgm(const std::string& name, float volume) {
    if (!checkInitialised()) return;
    if (!OnBgm()) return;
    bt::AudioSource& source = *bgmSource;
    source.loop = true;
    source.setClip(Loader::AudioClip("audio/" + name));
    source.setVolume(volume);
    source.play();
}

void AudioManager::PlayBgm(const std::string& name) { PlayBgm(name, 1); }

void AudioManager::PauseBgm() {
    if (checkInitialised()) bgmSource->pause();
}

void AudioManager::UnPauseBgm() {
    if (checkInitialised()) bgmSource->resume();
}

void AudioManager::PlayEffect(bt::SceneObject* obj, const std::string& name, float volume,
                              CompleteCallBack completeCallBack) {
    bt::detach(playEffect(obj, name, volume, std::move(completeCallBack)));
}

void AudioManager::PlayEffect(const std::string& name, float volume, CompleteCallBack completeCallBack) {
    PlayEffect(defaultObj.get(), name, volume, std::move(completeCallBack));
}

void AudioManager::PlayEffect(const std::string& name, CompleteCallBack completeCallBack) {
    PlayEffect(defaultObj.get(), name, 1, std::move(completeCallBack));
}

int AudioManager::Sounding(const std::string& name) {
    if (!bt::Engine::exists()) return 0;
    const auto* audio = bt::Engine::current().findService<bt::AudioService>();
    if (!audio) return 0;
    const std::string path = "audio/" + name;
    int n = 0;
    // Voices are matched by clip path, whichever object they play on; each match adds 1.
    for (const auto& [id, voice] : audio->backend().timeline().voices())
        n += voice.clip && voice.clip->path() == path;
    return n;
}

void AudioManager::PlayCrowdEffect(const std::string& name, int maxVoices) {
    // With maxVoices 3, a request is dropped while three voices of this clip sound and let through
    // at two.
    if (Sounding(name) >= maxVoices) return;
    PlayEffect(name, nullptr);
}

// name and the callback are taken by value because the coroutine can outlast the caller's
// arguments. obj is a plain pointer, so it must not be used after the wait.
bt::Task<> AudioManager::playEffect(bt::SceneObject* obj, std::string name, float volume,
                                    CompleteCallBack completeCallBack) {
    if (!checkInitialised()) co_return;
    // Leaving here skips completeCallBack too, so it runs only when effects are on.
    if (!OnEffect()) co_return;
    if (!obj) throw std::invalid_argument("AudioManager: no object to play \"" + name + "\" on");
    const auto clip = Loader::AudioClip("audio/" + name);
    // The wait is the clip's length cut to whole seconds: a 2.9 s clip calls back after 2000 ms.
    const double waitMs = clip ? std::floor(clip->length()) * 1000.0 : 0.0;

    bt::AudioSource* channel = nullptr;
    // The default object carries the music source as well, and a lookup by type could return that
    // one, so its effect channel is named directly. Other objects reuse a source they have or gain
    // one on first use.
    if (obj == defaultObj.get()) channel = effectSource.get();
    else if (!(channel = obj->getComponent<bt::AudioSource>())) channel = obj->addComponent<bt::AudioSource>();
    if (channel && clip) channel->playOneShot(clip, volume);

    // A missing clip or one under a second long gives 0, and the callback then runs without
    // suspending.
    if (waitMs > 0) co_await bt::wait(waitMs);
    if (completeCallBack) completeCallBack();
}
