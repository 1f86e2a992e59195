#pragma once
// Passive markers of the level templates (the crowds' count marker is crowds/Count.h).
#include "engine/scene/Behaviour.h"

// The follow camera's centre cube, kept on the blue crowd's centre.
class CenterCube : public bt::Behaviour {};
