/*
 * Passes changes of the enabled switch on to the scene, which delivers the matching callback, and
 * queues named operations on the scheduler.
 */
#include "engine/scene/Behaviour.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace bt {

void Behaviour::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    object().scene().behaviourStateChanged(*this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && object().activeInHierarchy(); }

void Behaviour::invoke(std::string_view op, float seconds) {
    Engine& engine = Engine::current();
    // The queued call outlives this one, so it owns a copy of the name and a Ref that yields null
    // once the behaviour is gone.
    Ref<Behaviour> self(this);
    std::string name(op);
    engine.scheduler().schedule(engine.clock().time() + (seconds > 0 ? seconds : 0), engine.clock().frameCount(),
                                [self, name] {
                                    if (Behaviour* b = self.get()) callOperation(*b, name);
                                });
}

} // namespace bt
