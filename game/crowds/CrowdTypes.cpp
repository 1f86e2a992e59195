#include "game/crowds/CrowdTypes.h"

#include "engine/core/Registry.h"
#include "game/crowds/GroupPositionJson.h"
#include "game/crowds/GroupView.h"

void registerCrowdTypes() {
    bt::registry()
        .add<GroupView, bt::Behaviour>("GroupView")
        .field("centerTemplate", &GroupView::centerTemplate)
        .field("config", &GroupView::config)
        .field("avatar", &GroupView::avatar)
        .field("HP", &GroupView::HP)
        .field("RadiusDis", &GroupView::RadiusDis)
        .field("baseRadius", &GroupView::baseRadius)
        .field("createCount", &GroupView::createCount)
        .field("offsetX", &GroupView::offsetX)
        .field("offsetZ", &GroupView::offsetZ)
        .field("counts", &GroupView::counts);
    bt::registry().add<GroupPositionJson, bt::Behaviour>("GroupPositionJson").field("path", &GroupPositionJson::path);
}
