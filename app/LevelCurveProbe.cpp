/*
 * Measures a level while it is played and condenses the result into the report's curve data.
 * begin() joins the LateUpdate phase; from then on step() takes the first level it finds, reads
 * its gates and declared band once, and updates the counts each frame. Several measurements rely
 * on lastCount_, the blue crowd as it was one frame earlier, so step() renews it only at its very
 * end. margin() then puts the peak, finish and boss figures into one ratio for report().
 */
#include "app/LevelCurveProbe.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "game/crowds/GroupController.h"
#include "game/crowds/GroupView.h"
#include "game/levels/Level.h"
#include "game/levels/LevelCurve.h"
#include "game/levels/LevelManager.h"
#include "game/track/AddMan.h"
#include "game/track/GateRule.h"
#include "game/track/TouchPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PanelsRes.h"

namespace app {

void LevelCurveProbe::begin() {
    // A second call does nothing, so the probe joins the phase only once and no frame is counted
    // twice.
    if (running_) return;
    running_ = true;
    engine_.joinPhase(bt::FramePhase::LateUpdate, *this);
}

void LevelCurveProbe::readLevel(Level& level) {
    level_ = &level;
    levelRead_ = true;
    declaredEnding_ = level.levelType == Level::LevelType::BOSS ? "boss" : "finish";
    if (const LevelCurve* curve = level.object().getComponent<LevelCurve>())
        band_ = std::array<float, 2>{curve->marginMin, curve->marginMax};
    // Pairs: two gates that name each other; a lone gate leaves no choice to judge.
    const auto gates = level.object().getComponentsInChildren<AddMan>(true);
    // Starting j after i stores each pair once instead of once from either side. Both links must
    // agree: a gate that names another which does not name it back forms no pair.
    for (std::size_t i = 0; i < gates.size(); ++i)
        for (std::size_t j = i + 1; j < gates.size(); ++j)
            if (gates[i]->otherAddMan.get() == gates[j] && gates[j]->otherAddMan.get() == gates[i]) {
                Pair p;
                p.gates = {bt::Ref<AddMan>(gates[i]), bt::Ref<AddMan>(gates[j])};
                // The names are copied now, so report() can still give them when the gates
                // themselves are gone.
                p.names = {gates[i]->object().name(), gates[j]->object().name()};
                pairs_.push_back(std::move(p));
            }
}

void LevelCurveProbe::watchPairs(int slots) {
    for (Pair& p : pairs_) {
        if (p.reached) continue;
        const AddMan* a = p.gates[0].get();
        const AddMan* b = p.gates[1].get();
        // One gate with isAdd set is enough to mark the pair as reached. If either gate no longer
        // exists by then, the pair is skipped and stays unreached in the report.
        if (!a || !b || (!a->isAdd && !b->isAdd)) continue;
        // Spent this frame: the crowd the pair met is the one of the frame before.
        p.reached = true;
        // step() has not renewed lastCount_ yet. If the crowd was 10 and a gate has just made it
        // 15, this records 10, and both gates are then worked out from that same 10.
        p.crowd = lastCount_;
        p.counts = {GateRule::countThrough(a->addType, a->Amount(), p.crowd, slots),
                    GateRule::countThrough(b->addType, b->Amount(), p.crowd, slots)};
    }
}

void LevelCurveProbe::step(bt::FramePhase) {
    const LevelManager* manager = LevelManager::Instance.get();
    Level* level = manager ? manager->Level.get() : nullptr;
    if (!level) return;
    if (!levelRead_) readLevel(*level);
    // Once the first level has been read, a different one is ignored, so its crowd cannot mix with
    // these figures.
    if (level_.get() != level) return; // only the level under check
    const GroupView* blue = level->Blue.get();
    if (!blue || !blue->controller) return;
    const int count = blue->controller->Data.count;
    const int slots = static_cast<int>(blue->controller->Data.positions.size());
    watchPairs(slots);
    peak_ = std::max(peak_, count);
    // Set once, on the first frame the touch panel is found stopped in a started level; later
    // losses or gains do not change it.
    if (!finishCrowd_ && level->IsStart && PanelManager::Instance)
        if (const bt::SceneObject* root = PanelManager::Instance->find(PanelsRes::TouchPanel))
            if (const TouchPanel* touch = root->getComponent<TouchPanel>(); touch && touch->IsStop) finishCrowd_ = count;
    // Until the fight begins, the highest product of HP and fighter count is kept. The first frame
    // of the fight stores the crowd of the frame before, ahead of any losses in this one, and that
    // closes both figures.
    if (const GroupView* boss = level->Boss.get(); boss && boss->controller && !bossCrowd_) {
        if (boss->controller->Data.IsFight) bossCrowd_ = lastCount_;
        else bossHP_ = std::max(bossHP_, boss->HP * boss->controller->Data.count);
    }
    lastCount_ = count;
}

// With a boss, the margin is boss hit points per blue fighter: HP 5 times 20 fighters against a
// crowd of 80 gives 100 / 80 = 1.25. Without one, it is the share of the peak that reached the
// finish: 30 of 40 gives 0.75. There is none when the level is gone, the moment was never reached
// or the divisor is not positive.
std::optional<double> LevelCurveProbe::margin() const {
    const Level* level = level_.get();
    if (!level) return std::nullopt;
    if (level->Boss) {
        if (!bossCrowd_ || *bossCrowd_ <= 0) return std::nullopt;
        return static_cast<double>(bossHP_) / *bossCrowd_;
    }
    if (!finishCrowd_ || peak_ <= 0) return std::nullopt;
    return static_cast<double>(*finishCrowd_) / peak_;
}

bt::Data LevelCurveProbe::report() const {
    bt::Data d = bt::Data::object();
    d["declaredEnding"] = declaredEnding_;
    if (band_) {
        bt::Data band = bt::Data::array();
        band.push((*band_)[0]);
        band.push((*band_)[1]);
        d["band"] = std::move(band);
    } else {
        d["band"] = nullptr;
    }
    d["peakCrowd"] = peak_;
    // Figures that were never taken are written as empty values, which keeps them apart from a
    // measured 0.
    d["finishCrowd"] = finishCrowd_ ? bt::Data(*finishCrowd_) : bt::Data();
    d["bossCrowd"] = bossCrowd_ ? bt::Data(*bossCrowd_) : bt::Data();
    d["bossHP"] = bossHP_;
    const auto m = margin();
    d["margin"] = m ? bt::Data(*m) : bt::Data();
    bt::Data pairs = bt::Data::array();
    for (const Pair& p : pairs_) {
        bt::Data e = bt::Data::object();
        e["gates"] = bt::Data(bt::Data::Array{bt::Data(p.names[0]), bt::Data(p.names[1])});
        e["reached"] = p.reached;
        // An unreached pair has no crowd to report, so `crowd` and `counts` are left out rather
        // than given as 0.
        if (p.reached) {
            e["crowd"] = p.crowd;
            e["counts"] = bt::Data(bt::Data::Array{bt::Data(p.counts[0]), bt::Data(p.counts[1])});
        }
        pairs.push(std::move(e));
    }
    d["pairs"] = std::move(pairs);
    return d;
}

} // namespace app
