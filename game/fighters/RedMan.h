#pragma once
// A fighter of an enemy crowd: moves through its navigation agent and trades one for one with
// the blue fighters it touches.
#include "game/fighters/ManView.h"

class RedMan : public ManView {
public:
    RedMan() : ManView(flagsOf<RedMan>()) {}
    using ManView::Dead;
    void Dead() override;
    void moveFoward() override;
    void onTriggerEnter(bt::Collider& other) override;

protected:
    explicit RedMan(const Flags& kindFlags) : ManView(kindFlags) {}
};
