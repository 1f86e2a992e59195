#pragma once
// One cell of the level progress strip: its number and which of its two markers shows, and
// over the not-current marker a third one for a level already won.
#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"

namespace bt {
class Registry;
}

class LevelInfoItem : public bt::Behaviour {
public:
    // Registers the type, its designer fields and the operations templates and buttons name.
    static void reflect(bt::Registry& r);
    bt::Ref<bt::SceneObject> CurSp;  // shown on the current level's cell
    bt::Ref<bt::SceneObject> NoneSp; // shown on every other cell
    bt::Ref<bt::SceneObject> DoneSp; // over NoneSp on the cells of levels won (may be absent)
    bt::Ref<bt::Text> Level;

    void Init(int level, bool isCur);
    // Shows DoneSp exactly when `done`.
    void MarkDone(bool done);
};
