/*
 * Gives the registry a text name for each easing, loop and path enumerator listed here, paired
 * with its integer value.
 */
#include "engine/tween/TweenTypes.h"

#include "engine/core/Registry.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"

namespace bt {

void registerTweenTypes() {
    // The number comes from the enumerator itself, so reordering Ease is harmless, but changing a
    // string breaks any text that still uses the old name. A new easing needs its own row here
    // before it can be looked up by name.
    registry().addEnum<Ease>({{"Linear", static_cast<int>(Ease::Linear)},
                              {"InSine", static_cast<int>(Ease::InSine)},
                              {"OutSine", static_cast<int>(Ease::OutSine)},
                              {"InOutSine", static_cast<int>(Ease::InOutSine)},
                              {"InQuad", static_cast<int>(Ease::InQuad)},
                              {"OutQuad", static_cast<int>(Ease::OutQuad)},
                              {"InOutQuad", static_cast<int>(Ease::InOutQuad)},
                              {"InCubic", static_cast<int>(Ease::InCubic)},
                              {"OutCubic", static_cast<int>(Ease::OutCubic)},
                              {"InOutCubic", static_cast<int>(Ease::InOutCubic)},
                              {"InBack", static_cast<int>(Ease::InBack)},
                              {"OutBack", static_cast<int>(Ease::OutBack)},
                              {"InOutBack", static_cast<int>(Ease::InOutBack)},
                              {"OutBounce", static_cast<int>(Ease::OutBounce)}});
    registry().addEnum<LoopType>({{"Restart", static_cast<int>(LoopType::Restart)},
                                  {"Yoyo", static_cast<int>(LoopType::Yoyo)}});
    // "Linear" also names an Ease; the two don't clash because each enum is registered under its
    // own type.
    registry().addEnum<PathType>({{"Linear", static_cast<int>(PathType::Linear)},
                                  {"CatmullRom", static_cast<int>(PathType::CatmullRom)}});
}

} // namespace bt
