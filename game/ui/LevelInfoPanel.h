#pragma once
// The level progress strip: `interval` cells showing the block of level numbers that holds the
// next level, with that level's cell marked current.
#include <vector>

#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneObject.h"

#include "game/ui/LevelInfoItem.h"
#include "game/ui/Panel.h"
#include "game/ui/PanelsRes.h"

namespace bt {
class Registry;
}

class LevelInfoPanel : public Panel {
public:
    // Registers the type, its designer fields and the operations templates and buttons name.
    static void reflect(bt::Registry& r);
    // Number of cells and size of a block of levels. Fixed at the first opening.
    int interval = 5;
    // The container whose layout arranges the cells.
    bt::Ref<bt::SceneObject> Layout;
    // The cell template, copied once per cell.
    bt::TemplateRef itemParent;

    const PanelRes* Name() const override { return &PanelsRes::LevelInfoPanel; }

    // Builds the cells, then numbers them.
    void onOpen(const PanelArgs& list) override;
    void onReflesh(const PanelArgs& list) override;
    // Keeps everything as it is (the strip has no followers to forget).
    void onClose() override {}

    const std::vector<bt::Ref<LevelInfoItem>>& items() const { return levelItems; }

private:
    void init();

    std::vector<bt::Ref<LevelInfoItem>> levelItems;
};
