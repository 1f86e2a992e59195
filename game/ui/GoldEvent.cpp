/*
 * Keeps the multiplier bar's highlight, multiplier and gold text in step. Each zone event of the
 * swing clip sets the zone first and then the number, and the win panel later reads `multiple` as
 * the value to pay. Pause holds that value by stopping the swing, Play lets it move again, and
 * Settle replaces the offer with the amount really paid until Offer brings the label back for a
 * new showing.
 */
#include "game/ui/GoldEvent.h"

#include <stdexcept>
#include <string>

#include "engine/animation/ClipPlayer.h"
#include "engine/core/Registry.h"
#include "game/ui/LevelControl.h"

// L and R tell apart the two sides of the bar: this is zone 0 and Multiple2XR is zone 6, both
// paying double but each with its own highlight.
void GoldEvent::Multiple2XL(int) {
    setActive(0);
    setNum(2);
}
void GoldEvent::Multiple3XL(int) {
    setActive(1);
    setNum(3);
}
void GoldEvent::Multiple4XL(int) {
    setActive(2);
    setNum(4);
}
void GoldEvent::Multiple5X(int) {
    setActive(3);
    setNum(5);
}
void GoldEvent::Multiple4XR(int) {
    setActive(4);
    setNum(4);
}
void GoldEvent::Multiple3XR(int) {
    setActive(5);
    setNum(3);
}
void GoldEvent::Multiple2XR(int) {
    setActive(6);
    setNum(2);
}

void GoldEvent::Pause() {
    if (auto* swing = getComponent<bt::ClipPlayer>()) swing->stop();
    // `point` is -1 after Settle without a kept zone, so the negative test has to come before the
    // cast to an unsigned index.
    if (!anim || point < 0 || static_cast<std::size_t>(point) >= anim->childCount()) return;
    if (auto* zone = anim->child(static_cast<std::size_t>(point))->getComponent<bt::ClipPlayer>()) zone->play();
}

void GoldEvent::Play() {
    if (auto* swing = getComponent<bt::ClipPlayer>()) swing->play();
}

void GoldEvent::Settle(int paid, bool keepZone) {
    if (auto* swing = getComponent<bt::ClipPlayer>()) swing->stop();
    // Overwrites the figure from setNum with the amount credited, which can be lower because the
    // payout is rounded down to whole coins.
    if (gold) gold->setText(std::to_string(paid));
    if (keepZone) return;
    // No child has index -1, so this turns every highlight off.
    setActive(-1);
    if (Mult) Mult->object().setActive(false);
}

void GoldEvent::Offer() {
    if (Mult) Mult->object().setActive(true);
}

void GoldEvent::setNum(int m) {
    multiple = m;
    const LevelControl& manager = LevelControl::Required("GoldEvent", "to give the base reward");
    // With a base reward of 50 and m = 3 the text reads 150. This is the offer before the rounding
    // done when it is paid.
    if (gold) gold->setText(std::to_string(m * manager.BaseReward()));
    if (Mult) Mult->setKey("win.getX", {std::to_string(m)});
}

void GoldEvent::setActive(int j) {
    // The zone is remembered even when there is no `anim` to highlight.
    point = j;
    if (!anim) return;
    for (std::size_t i = 0; i < anim->childCount(); ++i) anim->child(i)->setActive(static_cast<int>(i) == j);
}

void GoldEvent::reflect(bt::Registry& r) {
    r.add<GoldEvent, bt::Behaviour>("GoldEvent")
        .field("anim", &GoldEvent::anim)
        .field("point", &GoldEvent::point)
        .field("multiple", &GoldEvent::multiple)
        .field("gold", &GoldEvent::gold)
        .field("Mult", &GoldEvent::Mult)
        .field("goldBase", &GoldEvent::goldBase)
        .op("Pause", &GoldEvent::Pause)
        .op("Play", &GoldEvent::Play)
        .op("Multiple2XL", &GoldEvent::Multiple2XL)
        .op("Multiple3XL", &GoldEvent::Multiple3XL)
        .op("Multiple4XL", &GoldEvent::Multiple4XL)
        .op("Multiple5X", &GoldEvent::Multiple5X)
        .op("Multiple4XR", &GoldEvent::Multiple4XR)
        .op("Multiple3XR", &GoldEvent::Multiple3XR)
        .op("Multiple2XR", &GoldEvent::Multiple2XR);
}
