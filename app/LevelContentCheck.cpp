/*
 * Inspects a built level and the template files it refers to, and collects one message per fault.
 * The tests do not stop each other, so one pass can report several faults. The crowds, finish and
 * colliders are read from the level's objects, while a boss fighter's layer and the template
 * references come from files, through rootLayer() and referencedTemplates().
 */
#include "app/LevelContentCheck.h"

#include "app/TemplatePaths.h"
#include "engine/core/Data.h"
#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "game/crowds/FinishRule.h"
#include "game/crowds/GroupController.h"
#include "game/crowds/GroupView.h"
#include "game/foundation/Layers.h"
#include "game/levels/Level.h"
#include "game/track/TrackTriggers.h"

namespace app {

namespace {

// The layer of a template's root object as its file gives it (following nested instances).
int rootLayer(const std::string& path, int depth = 0) {
    // A file that is missing or does not parse gives -1. Otherwise the file's own `layer` wins
    // over that of the template it nests, and 0 is the answer when none is found. The depth limit
    // of 8 ends the search when templates name each other in a circle.
    const auto text = bt::resources().readText(path);
    const auto data = text ? bt::Data::parse(*text) : std::nullopt;
    if (!data) return -1;
    if (const bt::Data* layer = data->find("layer")) return static_cast<int>(layer->asInt());
    if (const bt::Data* nested = data->find("template"); nested && depth < 8) return rootLayer(nested->asString(), depth + 1);
    return 0;
}

} // namespace

std::vector<std::string> checkLevelContent(const Level& level, const std::string& templatePath) {
    std::vector<std::string> faults;
    const bt::SceneObject& root = level.object();

    const GroupView* blue = level.Blue.get();
    // Without a blue crowd or its controller this is 0, so the ball count below is compared with
    // the need of an empty crowd.
    const int slots = blue && blue->controller ? static_cast<int>(blue->controller->Data.positions.size()) : 0;
    if (!blue) faults.push_back("the level has no blue crowd");
    const auto balls = root.getComponentsInChildren<EndBall>(true).size();
    // No balls at all is not a fault here, because a level may end with a boss instead; the next
    // test catches a level that has neither.
    if (balls > 0 && static_cast<int>(balls) < FinishRule::ballsNeeded(slots))
        faults.push_back("the finish has " + std::to_string(balls) + " balls but the blue crowd has " +
                         std::to_string(slots) + " slots (the last fighters are never taken)");
    if (balls == 0 && !level.Boss) faults.push_back("the level has neither a finish (EndBall) nor a boss");

    if (const GroupView* boss = level.Boss.get()) {
        if (boss->object().layer() != Layers::Boss)
            faults.push_back("the boss crowd \"" + boss->object().name() + "\" is on layer " +
                             std::to_string(boss->object().layer()) + ", not " + std::to_string(Layers::Boss));
        // The boss object and its fighters are tested apart, as the fighter's layer comes from its
        // own template and can differ from the crowd's. An unset avatar gives -1.
        const int layer = boss->avatar.empty() ? -1 : rootLayer(boss->avatar.path);
        if (layer != Layers::Boss)
            faults.push_back("the boss crowd's fighter template \"" + boss->avatar.path + "\" is on layer " +
                             std::to_string(layer) + ", not " + std::to_string(Layers::Boss) + " (not a BossMan)");
    }

    bool finishBody = false;
    for (const bt::Collider* c : root.getComponentsInChildren<bt::Collider>(false))
        if (c->object().layer() == Layers::FinishBody) finishBody = true;
    if (!finishBody) faults.push_back("no body with a collider on layer " + std::to_string(Layers::FinishBody) + " (the finish triggers would never fire)");

    for (const TemplateReference& ref : referencedTemplates(templatePath))
        if (!bt::Resources::isSafePath(ref.path) || !bt::templates().exists(ref.path))
            faults.push_back(ref.from + " names the template \"" + ref.path + "\", which does not exist");
    return faults;
}

} // namespace app
