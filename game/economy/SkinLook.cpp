/*
 * Dresses a fighter by hanging a look template on it and recolouring its own body parts, and
 * undoes both later. Wear saves each part's earlier colour in the look it made, and TakeOff finds
 * the looks among the fighter's children and plays those colours back. The saved colours live only
 * in the look, so they must be restored before it is destroyed.
 */
#include "game/economy/SkinLook.h"

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "game/economy/SkinStore.h"

namespace {

// A crowd has hundreds of fighters; one line per fault is enough.
void reportOnce(bt::log::Level level, const std::string& message) {
    // The whole message is the key: the same fault on the next fighter gives the same text and is
    // dropped, while another skin or path still gets its line.
    if (!SkinLook::reported.insert(message).second) return;
    if (level == bt::log::Level::Error) bt::log::error(message);
    else bt::log::warning(message);
}

} // namespace

SkinLook* SkinLook::Wear(bt::SceneObject& fighter, const std::string& key) {
    if (key.empty() || key == SkinStore::Default) return nullptr;
    const std::string path = TemplatePath(key);
    if (!bt::templates().exists(path)) {
        reportOnce(bt::log::Level::Warning,
                   "skin \"" + key + "\": no look template \"" + path + "\"; the blue fighters keep their own look");
        return nullptr;
    }
    bt::SceneObject* made = nullptr;
    try {
        made = bt::instantiate(path, &fighter);
    } catch (const bt::TemplateError& e) {
        reportOnce(bt::log::Level::Error, std::string("skin \"") + key + "\": " + e.what());
        return nullptr;
    }
    auto* look = made->getComponent<SkinLook>();
    if (!look) {
        reportOnce(bt::log::Level::Error, path + ": the root has no SkinLook; the skin is not worn");
        // The instance already hangs on the fighter, so it must be destroyed here for the fighter
        // to stay as it was.
        fighter.scene().destroy(made);
        return nullptr;
    }
    if (!look->attachTo.empty()) {
        if (bt::SceneObject* at = fighter.find(look->attachTo)) made->setParent(at, false);
        else
            reportOnce(bt::log::Level::Warning, path + ": attachTo \"" + look->attachTo + "\" is not below \"" +
                                                    fighter.name() + "\"; the look stays on the fighter's root");
    }
    for (const SkinPaint& paint : look->paints) {
        bt::SceneObject* part = fighter.find(paint.path);
        auto* renderer = part ? part->getComponent<bt::MeshRenderer>() : nullptr;
        if (!renderer) {
            reportOnce(bt::log::Level::Warning, path + ": paints: \"" + fighter.name() + "\" has no MeshRenderer at \"" +
                                                    paint.path + "\"");
            continue;
        }
        // The colour is read before setColor; the other way round, TakeOff would restore the
        // skin's paint. A part listed twice gets two entries, the second holding the first paint.
        look->painted_.emplace_back(bt::Ref<bt::MeshRenderer>(renderer), renderer->color());
        renderer->setColor(paint.color);
    }
    return look;
}

void SkinLook::TakeOff(bt::SceneObject& fighter) {
    for (SkinLook* look : fighter.getComponentsInChildren<SkinLook>(true)) {
        // Destruction waits for the end of the frame, so a look taken off earlier in this frame
        // can still be found here.
        if (look->object().isBeingDestroyed()) continue;
        // Last painted first, so a part painted twice ends with its first colour.
        for (auto it = look->painted_.rbegin(); it != look->painted_.rend(); ++it)
            if (bt::MeshRenderer* r = it->first.get()) r->setColor(it->second);
        look->painted_.clear();
        fighter.scene().destroy(&look->object());
    }
}
