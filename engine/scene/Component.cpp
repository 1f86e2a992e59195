/*
 * Finds a component's registered type on demand and calls its operations by name, turning a failed
 * lookup or conversion into a logged warning and false.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace bt {

Component::~Component() = default;

const TypeInfo* Component::typeInfo() const {
    // Looked up on first use, because typeid would not yet name the derived class during
    // construction. A null result is not remembered, so an unregistered type is searched for again
    // on each call.
    if (!type_) type_ = registry().find(typeid(*this));
    return type_;
}

bool Component::isBeingDestroyed() const { return destroyPending_ || (object_ && object_->isBeingDestroyed()); }

bool callOperation(Component& component, std::string_view op, const OpArg& arg) {
    const TypeInfo* type = component.typeInfo();
    const OpInfo* info = type ? type->op(op) : nullptr;
    if (!info) {
        log::warning("no operation " + std::string(op) + " on " + (type ? type->name() : std::string("an unregistered type")) +
                     " of " + component.object().path());
        return false;
    }
    OpArg converted;
    if (!detail::convertOpArg(arg, info->arg, converted)) {
        log::warning("operation " + type->name() + "." + std::string(op) + " does not take that argument");
        return false;
    }
    info->call(component, converted);
    return true;
}

} // namespace bt
