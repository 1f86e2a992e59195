// No control of any panel lies under an advert the host shows while that panel is up, and no part
// of a panel lies under the currency counters it shows, in a portrait window, a landscape one and a
// tall phone: each is drawn in its 9:16 column.
#include <gtest/gtest.h>

#include "engine/platform/HostDesktop.h"
#include "engine/platform/PlayColumn.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/PanelsRes.h"
#include "tests/game/ui_PanelFixture.h"

namespace {

using game::test::PanelFixture;

bool overlaps(const bt::Rect& a, const bt::Rect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

class OverlayClearance : public PanelFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        ui->getComponent<bt::Canvas>()->matchWidthOrHeight = 0.5f; // as the game's scene has it
        bt::installHost(std::make_unique<bt::DesktopHost>(true));
        initAudio();
        const auto [width, height] = GetParam();
        const bt::PlayColumn column(width, height);
        engine->setScreenSize(column.width, column.height);
    }

    // The banner and medium-rectangle adverts showing now, with their rectangles on screen
    // (interstitials cover everything on purpose, until the player closes them).
    std::vector<std::pair<std::string, bt::Rect>> adverts() {
        std::vector<std::pair<std::string, bt::Rect>> out;
        for (const char* name : {"HostOverlay/Banner", "HostOverlay/MediumRectangle"})
            if (bt::SceneObject* advert = scene().find(name); advert && advert->activeInHierarchy())
                out.emplace_back(name, bt::rectTransformOf(*advert).screenRect());
        return out;
    }

    // Every button of `panel` that a player could press now.
    static std::vector<bt::Button*> buttons(bt::SceneObject& panel) {
        std::vector<bt::Button*> out;
        for (bt::Button* b : panel.getComponentsInChildren<bt::Button>())
            if (b->interactable && b->enabled()) out.push_back(b);
        return out;
    }
};

TEST_P(OverlayClearance, NoControlOfAnyPanelLiesUnderAnAdvert) {
    AndroidHandle::ShowBannerAd(); // start-up shows the banner, and it stays
    const PanelRes* panels[] = {&PanelsRes::GamePanel,    &PanelsRes::SetPanel,  &PanelsRes::SkinPanel,
                                &PanelsRes::GoldRanPanel, &PanelsRes::FailPanel, &PanelsRes::PausePanel};
    for (const PanelRes* res : panels) {
        bt::SceneObject& panel = PanelManager::Open(*res, {})->object();
        frames(150); // the game panel's group of buttons comes back after 2 seconds
        const auto shown = adverts();
        ASSERT_FALSE(shown.empty()) << res->url;
        const auto pressable = buttons(panel);
        EXPECT_FALSE(pressable.empty()) << res->url;
        for (bt::Button* button : pressable) {
            const bt::Rect r = bt::rectTransformOf(button->object()).screenRect();
            for (const auto& [name, advert] : shown)
                EXPECT_FALSE(overlaps(r, advert)) << button->object().uniquePath() << " lies under the " << name;
        }
        PanelManager::Close(*res);
        frames(1);
    }
}

// The panels that show the gold and gem counters keep their other parts below and beside them: a
// badge or a box over the counters hides the numbers the win pays into.
TEST_P(OverlayClearance, NothingOfAPanelLiesUnderItsCurrencyCounters) {
    for (const PanelRes* res : {&PanelsRes::GamePanel, &PanelsRes::GoldRanPanel}) {
        bt::SceneObject& panel = PanelManager::Open(*res, {})->object();
        frames(res == &PanelsRes::GamePanel ? 150 : 2); // the game panel's buttons come back after 2 s
        bt::SceneObject* counters = panel.find("Currency");
        ASSERT_TRUE(counters) << res->url;
        const bt::Rect bar = bt::rectTransformOf(*counters).screenRect();
        const bt::Rect screen = bt::rectTransformOf(panel).screenRect();
        for (std::size_t i = 0; i < panel.childCount(); ++i) {
            bt::SceneObject* part = panel.child(i);
            if (part == counters || !part->activeInHierarchy()) continue;
            const bt::Rect r = bt::rectTransformOf(*part).screenRect();
            if (r.size == screen.size) continue; // the shade behind everything
            EXPECT_FALSE(overlaps(r, bar)) << part->uniquePath() << " lies under the currency counters";
        }
        PanelManager::Close(*res);
        frames(1);
    }
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, OverlayClearance,
                         ::testing::Values(std::pair{540, 960}, std::pair{1280, 720}, std::pair{1080, 2400}),
                         [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

} // namespace
