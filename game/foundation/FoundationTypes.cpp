/*
 * Ties each tuning name to the ConstVal member it stands for, and ScaleSpeed to an operation that
 * can be reached by name.
 */
#include "game/foundation/FoundationTypes.h"

#include "engine/core/Registry.h"
#include "game/foundation/ConstVal.h"

// The strings are the names data must use, so renaming one cuts off values saved under the old
// name. The private speed is left out because awake derives it from MoveSpeed; a MoveSpeed changed
// later has no effect on the march until ScaleSpeed runs.
void registerFoundationTypes() {
    bt::registry()
        .add<ConstVal, bt::Behaviour>("ConstVal")
        .field("MoveSpeed", &ConstVal::MoveSpeed)
        .field("SpeedDouble", &ConstVal::SpeedDouble)
        .field("FightSpeed", &ConstVal::FightSpeed)
        .field("QueueSpeed", &ConstVal::QueueSpeed)
        .field("QueueTime", &ConstVal::QueueTime)
        .field("CameraPosition", &ConstVal::CameraPosition)
        .field("CameraRotation", &ConstVal::CameraRotation)
        .field("COffsetX", &ConstVal::COffsetX)
        .field("EOffsetX", &ConstVal::EOffsetX)
        .field("COffsetY", &ConstVal::COffsetY)
        .field("EOffsetY", &ConstVal::EOffsetY)
        .field("COffsetZ", &ConstVal::COffsetZ)
        .field("EOffsetZ", &ConstVal::EOffsetZ)
        .field("SkipZ", &ConstVal::SkipZ)
        .field("SkipDur", &ConstVal::SkipDur)
        .field("SkipY", &ConstVal::SkipY)
        .field("ReQueueSpace", &ConstVal::ReQueueSpace)
        .field("FowardDistance", &ConstVal::FowardDistance)
        .field("FowardTime", &ConstVal::FowardTime)
        .field("MaxKillCount", &ConstVal::MaxKillCount)
        .op("ScaleSpeed", &ConstVal::ScaleSpeed);
}
