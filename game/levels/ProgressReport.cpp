/*
 * Builds the run report's progress section from three sources: integers in storage, the current
 * LevelManager and the records of payouts and panel choices. Adding the section only clears those
 * records and registers a callback, which does the collecting.
 */
#include "game/levels/ProgressReport.h"

#include <string>

#include "engine/core/Data.h"
#include "engine/core/Report.h"
#include "game/foundation/SimpleStorage.h"
#include "game/foundation/StorageKey.h"
#include "game/levels/Level.h"
#include "game/levels/LevelManager.h"

namespace {

bt::Data payoutData(const PayoutRecord& p) {
    bt::Data d = bt::Data::object();
    d["frame"] = p.frame;
    d["landedFrame"] = p.landedFrame;
    d["amount"] = p.amount;
    d["multiplier"] = p.multiplier;
    d["paid"] = p.paid;
    d["stored"] = p.stored;
    d["goldBefore"] = p.goldBefore;
    d["goldAfter"] = p.goldAfter;
    return d;
}

bt::Data choiceData(const ResultChoiceRecord& c) {
    bt::Data d = bt::Data::object();
    d["frame"] = c.frame;
    d["panel"] = c.panel;
    d["choice"] = c.choice;
    // The multiple is written just for GoldRanPanel, and the ignored flag just when it is true, so
    // a reader has to allow for either key being absent.
    if (c.panel == "GoldRanPanel") d["multiple"] = c.multiple;
    if (c.ignored) d["ignored"] = true;
    return d;
}

// Read when the report is written, not when the section is added.
bt::Data progress() {
    bt::Data d = bt::Data::object();
    // The storage key doubles as the field name in the report, so changing a key's text also
    // renames the field.
    for (const std::string* key :
         {&StorageKey::Level, &StorageKey::realLevel, &StorageKey::gold, &StorageKey::diamond, &StorageKey::pendingGold})
        d[*key] = storage::SimpleStorage::loadInt(*key);
    LevelManager* manager = LevelManager::Instance.get();
    // Without a manager or a level the field is still present, holding an empty Data.
    d["levelObject"] = manager && manager->Level ? bt::Data(manager->Level->object().name()) : bt::Data();
    bt::Data paid = bt::Data::array();
    for (const PayoutRecord& p : payoutRecords()) paid.push(payoutData(p));
    d["payouts"] = paid;
    bt::Data chosen = bt::Data::array();
    for (const ResultChoiceRecord& c : resultChoiceRecords()) chosen.push(choiceData(c));
    d["choices"] = chosen;
    return d;
}

} // namespace

void addProgressReport() {
    // Has to run before play starts, since records made earlier are dropped here.
    clearResultRecords();
    bt::report::addSection("progress", progress);
}
