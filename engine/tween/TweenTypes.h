#pragma once

namespace bt {
// Registers the tween enums (Ease, LoopType, PathType) so designer fields can name them.
void registerTweenTypes();
} // namespace bt
