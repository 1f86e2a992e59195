#pragma once
// Opens, re-shows and hides the panels under the UI root.
//
// The first Open of a descriptor instantiates its template, runs onOpen (before the panel is
// under the UI root), then places it last among the UI root's children. Every later Open
// re-activates it, runs onReflesh and brings it to the front. Close runs onClose and hides it.
// Nothing is ever destroyed or forgotten.
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/SceneObject.h"

#include "game/ui/Panel.h"
#include "game/ui/PanelRes.h"

class PanelManager {
public:
    // The one manager, made by start-up with the UI root before any panel opens.
    static inline std::unique_ptr<PanelManager> Instance;

    explicit PanelManager(bt::SceneObject* panelParent);

    // The opened panel's behaviour; null when its template root carries no Panel (the panel is
    // still shown and hidden). Throws when no template exists at res.url (nothing is recorded).
    static Panel* Open(const PanelRes& res, const PanelArgs& list);
    // The same, then LastPanel = last, after onOpen or onReflesh has run.
    static Panel* Open(const PanelRes& res, const PanelRes* last, const PanelArgs& list);
    // Runs onClose and hides the panel; a descriptor never opened is ignored.
    static void Close(const PanelRes& res);

    // The behaviour of type T on the root of the panel opened under `key`; throws
    // std::out_of_range when that panel was never opened.
    template <class T>
    static T* GetPanel(const PanelRes& key) {
        return instance().root(key).template getComponent<T>();
    }

    // The root object of the panel opened under `res`, or null.
    bt::SceneObject* find(const PanelRes& res) const;
    // Every panel opened so far, in the order of first opening.
    const std::vector<std::pair<const PanelRes*, bt::Ref<bt::SceneObject>>>& opened() const { return panels; }

private:
    static PanelManager& instance();
    bt::SceneObject& root(const PanelRes& key) const;

    Panel* open(const PanelRes& res, const PanelArgs& list);
    Panel* open(const PanelRes& res, const PanelRes* last, const PanelArgs& list);
    void close(const PanelRes& res);
    // Adds res and its root to `panels`, in the order of first opening.
    void record(const PanelRes& res, bt::SceneObject& root);
    void reflesh(Panel* panel, bt::SceneObject& root, const PanelArgs& list);

    std::vector<std::pair<const PanelRes*, bt::Ref<bt::SceneObject>>> panels;
    bt::Ref<bt::SceneObject> panelParent;
};
