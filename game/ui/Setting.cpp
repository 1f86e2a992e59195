/*
 * Connects the panel's switches to the services that hold the values. start first brings the
 * switches in line with those services and only then subscribes the handlers, after which a flip
 * goes straight to its service. Full screen and graphics can change outside the panel, so
 * onReflesh reads these two again, while music, sound and vibration are read only in start.
 */
#include "game/ui/Setting.h"

#include "engine/core/Registry.h"
#include "engine/platform/Display.h"
#include "game/devices/AndroidHandle.h"
#include "game/devices/AudioManager.h"
#include "game/devices/Vibrate.h"
#include "game/foundation/GraphicsQuality.h"

void Setting::onOpen(const PanelArgs& list) { AndroidHandle::ShowBannerAd(); }

void Setting::onReflesh(const PanelArgs& list) {
    showFullscreen();
    showGraphics();
}

// OnClick toggles, so it is called only on a mismatch: with music stored off and the switch on,
// one click turns it off, while a click when both agree would set it wrong.
void Setting::start() {
    if (Music && AudioManager::OnBgm() != Music->state()) Music->OnClick();
    if (Sound && AudioManager::OnEffect() != Sound->state()) Sound->OnClick();
    if (Shock && Vibrate::OnVibrate() != Shock->state()) Shock->OnClick();
    showFullscreen();
    showGraphics();
    if (Music) Music->addSwitchEvent(this, &Setting::OnMusic);
    if (Sound) Sound->addSwitchEvent(this, &Setting::OnSound);
    if (Shock) Shock->addSwitchEvent(this, &Setting::OnShock);
    if (Fullscreen) Fullscreen->addSwitchEvent(this, &Setting::OnFullscreen);
    if (Graphics) Graphics->addSwitchEvent(this, &Setting::OnGraphics);
}

// The row and the switch are tested separately, so a template without one of them still works.
void Setting::showFullscreen() {
    if (FullscreenRow) FullscreenRow->setActive(bt::display::available());
    if (Fullscreen) Fullscreen->setState(bt::display::fullscreen());
}

void Setting::showGraphics() {
    if (Graphics) Graphics->setState(GraphicsQuality::High());
}

void Setting::CloseSelf() { close(); }

// The same AudioManager name reads the value without an argument and sets it with one.
void Setting::OnMusic(bool on) { AudioManager::OnBgm(on); }

void Setting::OnSound(bool on) { AudioManager::OnEffect(on); }

void Setting::OnShock(bool on) { Vibrate::OnVibrate(on); }

void Setting::OnFullscreen(bool on) { bt::display::setFullscreen(on); }

void Setting::OnGraphics(bool on) { GraphicsQuality::High(on); }

void Setting::reflect(bt::Registry& r) {
    r.add<Setting, Panel>("Setting")
        .field("Music", &Setting::Music)
        .field("Sound", &Setting::Sound)
        .field("Shock", &Setting::Shock)
        .field("Fullscreen", &Setting::Fullscreen)
        .field("FullscreenRow", &Setting::FullscreenRow)
        .field("Graphics", &Setting::Graphics)
        .op("CloseSelf", &Setting::CloseSelf)
        .op("OnMusic", &Setting::OnMusic)
        .op("OnSound", &Setting::OnSound)
        .op("OnShock", &Setting::OnShock)
        .op("OnFullscreen", &Setting::OnFullscreen)
        .op("OnGraphics", &Setting::OnGraphics);
}
