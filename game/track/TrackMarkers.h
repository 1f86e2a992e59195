#pragma once
// Passive markers of the level templates.
#include "engine/core/FieldReader.h"
#include "engine/scene/Behaviour.h"

// The follow camera's centre cube, kept on the blue crowd's centre.
class CenterCube : public bt::Behaviour {};

// On the root of a crowd's centre marker: the template of the crowd's count label.
class Count : public bt::Behaviour {
public:
    bt::TemplateRef count;
};
