#include "game/ui/Setting.h"

#include "game/devices/AndroidHandle.h"
#include "game/devices/AudioManager.h"

void Setting::onOpen(const PanelArgs& list) { AndroidHandle::ShowBannerAd(); }

void Setting::start() {
    if (Music && AudioManager::OnBgm() != Music->state()) Music->OnClick();
    if (Sound && AudioManager::OnEffect() != Sound->state()) Sound->OnClick();
    if (Music) Music->addSwitchEvent(this, &Setting::OnMusic);
    if (Sound) Sound->addSwitchEvent(this, &Setting::OnSound);
    if (Shock) Shock->addSwitchEvent(this, &Setting::OnShock);
}

void Setting::CloseSelf() { close(); }

void Setting::OnMusic(bool on) { AudioManager::OnBgm(on); }

void Setting::OnSound(bool on) { AudioManager::OnEffect(on); }
