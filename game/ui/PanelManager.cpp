/*
 * Keeps one list that pairs each panel descriptor with the root object built for it, and decides
 * from that list whether Open builds a panel or shows the kept one again. The static calls forward
 * to the single Instance, so it must be set before Open, Close or GetPanel is used. Closing only
 * deactivates the root, which stays in the list for the next Open.
 */
#include "game/ui/PanelManager.h"

#include "engine/core/Data.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

#include "game/foundation/Loader.h"

namespace {

// Gives an empty array while there is no manager. A panel counts as shown only if its parents are
// active too.
bt::Data reportPanels() {
    bt::Data list = bt::Data::array();
    if (!PanelManager::Instance) return list;
    for (const auto& [res, root] : PanelManager::Instance->opened()) {
        bt::Data entry = bt::Data::object();
        entry["url"] = res->url;
        entry["shown"] = root && root->activeInHierarchy();
        list.push(std::move(entry));
    }
    return list;
}

} // namespace

PanelManager::PanelManager(bt::SceneObject* panelParent) : panelParent(panelParent) {
    // The report gets a free function that looks up Instance when it runs, so it holds no pointer
    // to this manager.
    bt::report::addSection("panels", reportPanels);
}

PanelManager& PanelManager::instance() {
    if (!Instance) throw std::logic_error("PanelManager: no instance yet (start-up makes it with the UI root)");
    return *Instance;
}

Panel* PanelManager::Open(const PanelRes& res, const PanelArgs& list) { return instance().open(res, list); }

Panel* PanelManager::Open(const PanelRes& res, const PanelRes* last, const PanelArgs& list) {
    return instance().open(res, last, list);
}

void PanelManager::Close(const PanelRes& res) { instance().close(res); }

bt::SceneObject* PanelManager::find(const PanelRes& res) const {
    // Compares addresses, so two descriptors with the same url are two panels. An entry whose root
    // object is gone gives null as well, which makes open() build the panel anew.
    for (const auto& [key, root] : panels)
        if (key == &res) return root.get();
    return nullptr;
}

bt::SceneObject& PanelManager::root(const PanelRes& key) const {
    bt::SceneObject* found = find(key);
    if (!found) throw std::out_of_range("PanelManager: panel \"" + key.url + "\" was never opened");
    return *found;
}

Panel* PanelManager::open(const PanelRes& res, const PanelArgs& list) {
    if (bt::SceneObject* shown = find(res)) {
        Panel* panel = shown->getComponent<Panel>();
        reflesh(panel, *shown, list);
        shown->setAsLastSibling();
        return panel;
    }

    // A missing template throws before anything is made or recorded.
    auto tpl = Loader::Template(res.url);
    bt::SceneObject* made = bt::instantiate(*tpl);
    Panel* panel = made->getComponent<Panel>();
    if (panel) {
        // A panel that fails its first opening is not kept half-made; the next Open tries again.
        try {
            // The panel is not recorded yet, so find(res) called from within onOpen does not see
            // this new root.
            panel->onOpen(list);
        } catch (...) {
            made->scene().destroy(made);
            throw;
        }
    } else {
        bt::log::warning("PanelManager: panel template \"" + res.url + "\" has no Panel behaviour on its root");
    }
    made->setParent(panelParent.get(), true);
    made->setAsLastSibling();
    record(res, *made);
    // The local position is relative to the parent, so it is reset only after setParent has put
    // the panel under the UI root.
    made->transform().setLocalPosition({0, 0, 0});
    return panel;
}

void PanelManager::record(const PanelRes& res, bt::SceneObject& root) {
    // A root left behind by a destroyed panel is replaced, so each descriptor has one entry.
    for (auto& [key, kept] : panels)
        if (key == &res) {
            kept = &root;
            return;
        }
    panels.emplace_back(&res, bt::Ref<bt::SceneObject>(&root));
}

Panel* PanelManager::open(const PanelRes& res, const PanelRes* last, const PanelArgs& list) {
    Panel* panel = open(res, list);
    // Set last, so onOpen and onReflesh cannot read the new value through LastPanel(). The
    // two-argument open leaves the earlier value in place.
    if (panel) panel->setLastPanel(last);
    return panel;
}

void PanelManager::close(const PanelRes& res) {
    bt::SceneObject* shown = find(res);
    if (!shown) return;
    // Runs while the root has not yet been deactivated, and again if an already hidden panel is
    // closed, so an onClose must bear repeated calls.
    if (Panel* panel = shown->getComponent<Panel>()) panel->onClose();
    shown->setActive(false);
}

void PanelManager::reflesh(Panel* panel, bt::SceneObject& root, const PanelArgs& list) {
    root.setActive(true);
    if (panel) panel->onReflesh(list);
}
