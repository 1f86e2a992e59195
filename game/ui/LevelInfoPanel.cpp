/*
 * Builds a row of cells at the first opening, then numbers those same cells from the stored win
 * count at that opening and at every later one. A cell's index in levelItems is its place in the
 * block, and its number, current mark and done mark all come from that index.
 */
#include "game/ui/LevelInfoPanel.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/Registry.h"
#include "engine/scene/Template.h"

#include "game/foundation/Loader.h"
#include "game/foundation/SimpleStorage.h"
#include "game/foundation/StorageKey.h"

void LevelInfoPanel::onOpen(const PanelArgs& list) {
    if (interval > 0) {
        auto cell = Loader::Template(itemParent.path);
        for (int i = 0; i < interval; ++i) {
            bt::SceneObject* made = bt::instantiate(*cell);
            made->setParent(Layout.get(), true);
            made->transform().setLocalScale({1, 1, 1});
            // A copy without a LevelInfoItem still takes its slot, so later indexes keep matching
            // their cells; init() skips it.
            levelItems.emplace_back(made->getComponent<LevelInfoItem>());
        }
    }
    init();
}

void LevelInfoPanel::onReflesh(const PanelArgs& list) { init(); }

void LevelInfoPanel::init() {
    // No cells, or a block size changed to nothing since: nothing to number.
    if (levelItems.empty() || interval <= 0) return;
    // A negative count would give a negative remainder, and no cell would match as current.
    const int r = std::max(storage::SimpleStorage::loadInt(StorageKey::realLevel), 0);
    // With 7 wins and 5 cells, c is 2 and the block starts at 7 - 2 + 1 = 6: the cells read 6 to
    // 10, 6 and 7 are done, and 8 is current.
    const int c = r % interval;
    for (std::size_t i = 0; i < levelItems.size(); ++i)
        if (LevelInfoItem* item = levelItems[i].get()) {
            // The last block below the largest count numbers no cell past it.
            const std::int64_t number = static_cast<std::int64_t>(r) - c + 1 + static_cast<std::int64_t>(i);
            item->Init(static_cast<int>(std::min<std::int64_t>(number, std::numeric_limits<int>::max())), static_cast<int>(i) == c);
            item->MarkDone(static_cast<int>(i) < c); // the cells before the current one were won
        }
}

void LevelInfoPanel::reflect(bt::Registry& r) {
    r.add<LevelInfoPanel, Panel>("LevelInfoPanel")
        .field("interval", &LevelInfoPanel::interval)
        .field("Layout", &LevelInfoPanel::Layout)
        .field("itemParent", &LevelInfoPanel::itemParent);
}
