#pragma once

namespace bt {
// Registers Animator and ClipPlayer, and the asset loaders of AnimatorController and
// AnimationClip (JSON files under any resource root).
void registerAnimationTypes();
} // namespace bt
