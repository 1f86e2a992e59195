#pragma once
// The steering panel over the play as the fighters need it: it carries the labels that follow 3D
// objects (the boss's health bar), hears a blue fighter touch a side wall, and knows the count of
// the crowd it steers. The touch panel (track/) is the one kind; the level hands it to each crowd
// at set-up, and the crowd's fighters reach it through their crowd (ManGroup::fightScreen).
namespace bt {
struct ObjectTemplate;
class SceneObject;
} // namespace bt

class FightScreen {
public:
    // A label made from `uiTemplate` that keeps to the screen point of `object3D`.
    virtual bt::SceneObject* PinLabel(bt::SceneObject* object3D, const bt::ObjectTemplate& uiTemplate) = 0;
    // A blue fighter touched the side wall on physics layer `layer`.
    virtual void HitWall(int layer) = 0;
    // The steered crowd's living count while its own count label is gone, else -1.
    virtual int SteeredCountWithoutLabel() const = 0;

protected:
    ~FightScreen() = default;
};
