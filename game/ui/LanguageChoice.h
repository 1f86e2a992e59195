#pragma once
// One language button of the settings panel: a tap makes `language` the panels' language;
// `Selected` shows while it is the language in use.
#include <string>

#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

namespace bt {
class Registry;
}

class LanguageChoice : public bt::Behaviour {
public:
    // Registers the type, its designer fields and the operations templates and buttons name.
    static void reflect(bt::Registry& r);
    std::string language;
    bt::Ref<bt::SceneObject> Selected;

    // Subscribes to language changes (held weakly: a destroyed button drops out by itself).
    void start() override;
    // The button.
    void Choose();
    // Shows or hides `Selected` for the language in use.
    void Show();
};
