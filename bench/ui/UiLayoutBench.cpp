// Per-frame costs of the UI: a full layout pass, the draw list and a hit test over a canvas of
// panels with grids of cells (the size of the game's whole UI several times over).
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace {

// `panels` full-screen panels, each with a grid of `cells` cells holding an image and a label.
void buildUi(bt::Engine& engine, int panels, int cells) {
    bt::Scene& scene = engine.scene();
    bt::SceneObject* root = scene.createObject("UI");
    root->addComponent<bt::Canvas>();
    for (int p = 0; p < panels; ++p) {
        bt::SceneObject* panel = scene.createObject("Panel" + std::to_string(p), root);
        bt::rectTransformOf(*panel).setStretchFull();
        panel->addComponent<bt::Image>()->setAlpha(0.5f);
        bt::SceneObject* grid = scene.createObject("Grid", panel);
        bt::rectTransformOf(*grid).setStretchFull();
        auto* g = grid->addComponent<bt::GridLayoutGroup>();
        g->cellSize = {120, 80};
        g->spacing = {8, 8};
        for (int c = 0; c < cells; ++c) {
            bt::SceneObject* cell = scene.createObject("Cell" + std::to_string(c), grid);
            cell->addComponent<bt::Image>();
            bt::SceneObject* label = scene.createObject("Label", cell);
            bt::rectTransformOf(*label).setStretchFull();
            label->addComponent<bt::Text>()->text = std::to_string(c);
        }
    }
}

struct UiBench {
    explicit UiBench(int panels, int cells) {
        bt::log::setConsoleLevel(bt::log::Level::Error);
        bt::registerSceneTypes();
        bt::registerUiTypes();
        buildUi(engine, panels, cells);
        bt::ui::updateLayout();
    }
    bt::Engine engine;
};

void BM_UiLayoutPass(benchmark::State& state) {
    UiBench b(static_cast<int>(state.range(0)), 48);
    for (auto _ : state) bt::ui::updateLayout();
    state.SetItemsProcessed(state.iterations() * state.range(0) * (48 * 2 + 2));
}
BENCHMARK(BM_UiLayoutPass)->Arg(1)->Arg(10);

void BM_UiDrawList(benchmark::State& state) {
    UiBench b(static_cast<int>(state.range(0)), 48);
    for (auto _ : state) benchmark::DoNotOptimize(bt::ui::drawList());
    state.SetItemsProcessed(state.iterations() * state.range(0) * (48 * 2 + 1));
}
BENCHMARK(BM_UiDrawList)->Arg(1)->Arg(10);

void BM_UiHitTest(benchmark::State& state) {
    UiBench b(static_cast<int>(state.range(0)), 48);
    for (auto _ : state) benchmark::DoNotOptimize(bt::ui::hitTest({5, 5}));
}
BENCHMARK(BM_UiHitTest)->Arg(1)->Arg(10);

} // namespace
