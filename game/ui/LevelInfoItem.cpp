#include "game/ui/LevelInfoItem.h"

#include <string>

void LevelInfoItem::Init(int level, bool isCur) {
    if (Level) Level->setText(std::to_string(level));
    if (CurSp) CurSp->setActive(isCur);
    if (NoneSp) NoneSp->setActive(!isCur);
}

void LevelInfoItem::MarkDone(bool done) {
    if (DoneSp) DoneSp->setActive(done);
}
