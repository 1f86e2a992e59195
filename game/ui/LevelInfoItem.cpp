/*
 * Drives one cell by switching its marker objects and writing its number; each reference is tested
 * first, so a cell lacking one still shows the rest.
 */
#include "game/ui/LevelInfoItem.h"

#include <string>

#include "engine/core/Registry.h"

// Leaves DoneSp as it was, so a reused cell also needs MarkDone.
void LevelInfoItem::Init(int level, bool isCur) {
    if (Level) Level->setText(std::to_string(level));
    if (CurSp) CurSp->setActive(isCur);
    if (NoneSp) NoneSp->setActive(!isCur);
}

void LevelInfoItem::MarkDone(bool done) {
    if (DoneSp) DoneSp->setActive(done);
}

void LevelInfoItem::reflect(bt::Registry& r) {
    r.add<LevelInfoItem, bt::Behaviour>("LevelInfoItem")
        .field("CurSp", &LevelInfoItem::CurSp)
        .field("NoneSp", &LevelInfoItem::NoneSp)
        .field("DoneSp", &LevelInfoItem::DoneSp)
        .field("Level", &LevelInfoItem::Level);
}
