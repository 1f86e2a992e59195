#pragma once
// The behaviour on the root object of every panel template.
//
// The panel manager runs onOpen once, at the first opening, and onReflesh at every later one;
// onClose runs before the panel is hidden. A panel is never destroyed: its fields and children
// live from the first opening to the end of the run.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

#include "game/ui/PanelRes.h"

namespace bt {
struct ObjectTemplate;
}

// What the opener hands to a panel: the level passes its blue crowd to the steering panel,
// everyone else an empty list.
using PanelArgs = std::vector<bt::Ref<bt::Object>>;

class Panel : public bt::Behaviour {
public:
    // The panel's own descriptor: every concrete panel returns its entry of PanelsRes.
    virtual const PanelRes* Name() const { return name; }
    virtual void setName(const PanelRes* value) { name = value; }
    // The descriptor given as `last` to the three-argument PanelManager::Open.
    const PanelRes* LastPanel() const { return lastPanel; }
    void setLastPanel(const PanelRes* value) { lastPanel = value; }

    virtual void onOpen(const PanelArgs& list) {}
    virtual void onClear() {}
    virtual void onClose();
    virtual void onReflesh(const PanelArgs& list) {}

    // Makes a screen-space object from `uiTemplate` under this panel and keeps it on the screen
    // point of `object3D` every frame while the panel is shown. Refuses (throws) an object3D that
    // already has its follower.
    bt::SceneObject* CreateObject3DUI(bt::SceneObject* object3D, const bt::ObjectTemplate& uiTemplate);
    bt::SceneObject* CreateObject3DUI(bt::SceneObject* object3D, const bt::TemplateRef& uiTemplate);

    // A floating text that rises 100 units in 2 seconds and goes. `font` is a font's resource path.
    void Tip(const std::string& tips, const std::string& font, int size);

    void update() override;

protected:
    // Hides this panel through the manager.
    void close();

    // 3D objects and the UI objects that follow them, in the order they were paired. A follower
    // whose 3D object is gone is destroyed at the next frame step and its pair dropped.
    std::vector<std::pair<bt::Ref<bt::SceneObject>, bt::Ref<bt::SceneObject>>> d3UI;

private:
    const PanelRes* name = nullptr;
    const PanelRes* lastPanel = nullptr;
};
