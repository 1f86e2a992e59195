#include "game/crowds/GroupView.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/Pulse.h"
#include "engine/ui/Text.h"
#include "game/common/Util.h"
#include "game/crowds/Count.h"
#include "game/crowds/FinishRule.h"
#include "game/crowds/GroupController.h"
#include "game/crowds/GroupPositionController.h"
#include "game/crowds/GroupPositionJson.h"
#include "game/fighters/FightScreen.h"
#include "game/fighters/ManController.h"
#include "game/fighters/ManView.h"
#include "game/foundation/ConstVal.h"
#include "game/foundation/Loader.h"

namespace {

constexpr float kPi = 3.1415927f;
const bt::Vec3 kMarkerLift(0, 2, 0);

// Degrees between neighbouring slots of a ring of n slots: 360 div n in whole degrees (a ring of
// 16 steps 22 degrees and leaves a gap), as long as that step is 2 degrees or more. From 181 slots
// on the whole-degree step would be 1 (covering only n of the 360 degrees) and from 361 on 0 (every
// slot at one angle), so larger rings are spread evenly at 360 / n.
float ringStep(int n) {
    constexpr int kWholeDegreeSlots = 180;
    if (n <= kWholeDegreeSlots) return static_cast<float>(360 / n);
    return 360.0f / static_cast<float>(n);
}

bool isNaN(const bt::Vec3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

} // namespace

bt::Task<> GroupView::Init() {
    const bt::Ref<GroupView> self(this);
    controller = std::make_shared<GroupController>(object().name(), object().layer());
    if (config) buildFromFile();
    else buildRings();
    controller->groupView = this;
    co_await bt::wait(1000);
    if (!self || isBeingDestroyed()) co_return;
    Create();
    IsStart = true;
}

void GroupView::addSlot(int id, const bt::Vec3& p) {
    controller->Data.positions.emplace(
        id, std::make_shared<GroupPositionController>(id, p, avatar, &object(), this, HP));
}

void GroupView::buildRings() {
    int first = 0;
    for (std::size_t k = 0; k < counts.size(); ++k) {
        const int n = counts[k];
        // A ring of no slots has no angle step.
        if (n <= 0) continue;
        const float r = baseRadius + RadiusDis * static_cast<float>(k);
        const float step = ringStep(n);
        for (int i = 0; i < n; ++i) {
            const int a = Util::GetRandomInt(0, 10);
            const int b = Util::GetRandomInt(0, 10);
            const float theta = step * kPi / 180.0f * static_cast<float>(i);
            addSlot(first + i, {offsetX * (static_cast<float>(a) * 0.1f) + std::cos(theta) * r, 0,
                                offsetZ * (static_cast<float>(b) * 0.1f) + std::sin(theta) * r});
        }
        first += n;
    }
}

void GroupView::buildFromFile() {
    const auto record = GroupPositionJson::Read(config->text, config.path);
    int id = 0;
    for (const auto& p : record.positions) addSlot(id++, {p[0], p[1], p[2]});
}

void GroupView::Create() {
    for (ManView* man : controller->Create(createCount)) {
        mans.emplace_back(man);
        manObjects.emplace_back(&man->object());
    }
}

void GroupView::CreateFont() {
    if (centerTemplate.empty() || isBeingDestroyed()) return;
    center = bt::instantiate(*Loader::Template(centerTemplate.path), object().parent());
    center->transform().setPosition(transform().position() + kMarkerLift);
    FightScreen* touch = fightScreen();
    const Count* marker = center->getComponent<Count>();
    if (touch && marker && !marker->count.empty())
        textCount = touch->PinLabel(center.get(), *Loader::Template(marker->count.path));
    updateTextCount();
}

FightScreen* GroupView::fightScreen() const { return stage ? stage->SteeringScreen() : nullptr; }

void GroupView::updateTextCount() {
    if (!textCount || !controller) return;
    bt::Text* label = textCount->getComponentInChildren<bt::Text>(true);
    if (!label) return;
    const std::string text = std::to_string(controller->Data.count);
    if (label->text == text) return;
    const bool first = !countShown_;
    label->setText(text);
    countShown_ = true;
    // A changed number beats, so the player sees it change.
    if (!first)
        if (auto* pulse = textCount->getComponent<bt::Pulse>()) pulse->beat();
}

void GroupView::dropGone() {
    for (std::size_t i = manObjects.size(); i-- > 0;) {
        const bool gone = !manObjects[i] || (i < mans.size() && !mans[i]);
        if (!gone) continue;
        manObjects.erase(manObjects.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < mans.size()) mans.erase(mans.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bt::Vec3 GroupView::GetCenter() {
    // Mostly nobody is gone: the check and the sum then walk the fighters once, together, and add
    // up what Util::CenterPosition would, in its order. The handles' blocks lie apart on the
    // heap: each is asked for a few fighters ahead.
    constexpr std::size_t kAhead = 8;
    bt::Vec3 sum(0, 0, 0);
    const std::size_t n = manObjects.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) manObjects[i + kAhead].prefetch();
        if (!manObjects[i] || (i < mans.size() && !mans[i])) {
            dropGone();
            return Util::CenterPosition(manObjects);
        }
        sum += manObjects[i]->transform().position();
    }
    if (n == 0) return Util::CenterPosition(manObjects);
    return sum / static_cast<float>(n);
}

void GroupView::update() {
    if (!IsStart || !controller || controller->Data.IsFight) return;
    const bt::Vec3 c = GetCenter();
    if (!isNaN(c) && center) center->transform().setPosition(c + kMarkerLift);
}

void GroupView::Move() {
    if (!ConstVal::Instance) return;
    Move(ConstVal::Instance->Speed());
}

void GroupView::Move(const bt::Vec3& offset) {
    // A copy: a move may end in a trigger that kills the fighter, which edits the list. Plain
    // pointers do: a fighter killed meanwhile is destroyed at the end of the frame, not here.
    constexpr std::size_t kAhead = 8; // handles whose blocks are asked for ahead
    std::vector<ManView*> fighters;
    const std::size_t count = mans.size();
    fighters.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) mans[i + kAhead].prefetch();
        if (ManView* m = mans[i].get()) fighters.push_back(m);
    }
    ManView::moveAll(fighters, offset);
}

void GroupView::Decrease() {
    controller->Decrease();
    if (controller->Data.count <= 0) DestoryCenter();
    updateTextCount();
}

void GroupView::BubbleDecrease() { controller->BubbleDecrease(); }

void GroupView::RemoveMan(ManView* man) {
    const auto it = std::find_if(mans.begin(), mans.end(), [man](const auto& m) { return m.get() == man; });
    if (it != mans.end()) {
        const auto index = it - mans.begin();
        mans.erase(it);
        if (static_cast<std::size_t>(index) < manObjects.size() && manObjects[index].get() == &man->object()) {
            manObjects.erase(manObjects.begin() + index);
            return;
        }
    }
    std::erase_if(manObjects, [man](const auto& o) { return o.get() == &man->object(); });
}

void GroupView::DestoryCenter() {
    if (center && textCount) object().scene().destroy(textCount.get());
}

void GroupView::SetEnbled() {
    for (ManView* man : object().getComponentsInChildren<ManView>(false)) man->setEnabled(false);
}

void GroupView::WinHandler() {
    SetEnbled();
    DestoryCenter();
    const auto fighters = mans;
    for (const auto& man : fighters) {
        if (!man) continue;
        man->transform().setEulerAngles({0, 180, 0});
        man->WinHandler();
    }
}

void GroupView::ReQueue() {
    if (!ConstVal::Instance) return;
    const float s = ConstVal::Instance->ReQueueSpace;
    const bt::Vec3 c = GetCenter();
    if (isNaN(c)) return;
    int col = 0;
    int row = 0;
    for (const auto& o : manObjects) {
        o->transform().setPosition({FinishRule::columnX(col, s), 0, c.z - s * static_cast<float>(row)});
        if (col == FinishRule::Columns - 1) {
            col = 0;
            ++row;
        } else {
            ++col;
        }
    }
}
