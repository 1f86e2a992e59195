#pragma once

namespace bt {
// Registers the "AudioSource" component and the audio clip loader (".ogg", ".wav") on
// bt::resources(). Safe to call again.
void registerAudioTypes();
} // namespace bt
