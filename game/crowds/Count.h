#pragma once
// On the root of a crowd's centre marker: the template of the crowd's count label.
#include "engine/core/FieldReader.h"
#include "engine/scene/Behaviour.h"

class Count : public bt::Behaviour {
public:
    bt::TemplateRef count;
};
