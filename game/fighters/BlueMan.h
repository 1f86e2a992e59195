#pragma once
// A fighter of the player's crowd: walks by moving its own object, jumps on jump pads, reports
// side walls, dies on deadly obstacles and enemies, and leaves the track at the finish balls.
#include "game/fighters/ManView.h"

class BlueMan : public ManView {
public:
    bool IsJump = false; // a jump is running: crowd moves and further jumps are ignored

    BlueMan() : ManView(flagsOf<BlueMan>()) {}

    void Jump();
    using ManView::Dead;
    void Dead() override;
    void DeadEnd() override;
    void Move(const bt::Vec3& offset) override;
    void moveFoward() override;
    void onTriggerEnter(bt::Collider& other) override;
    void describe(bt::Data& out) const override;
};
