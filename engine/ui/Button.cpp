/*
 * Reads wired calls from a template, checking their names and argument early, and runs them when
 * the button is clicked. Reading stores the component and operation as strings; click() resolves
 * the component again on the target, because the scene may have changed since. Pointer events
 * reach click() through pressed_, which is set on press and consumed on release.
 */
#include "engine/ui/Button.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace bt {

namespace {

const char* argKindName(OpArgKind k) {
    switch (k) {
    case OpArgKind::None: return "no argument";
    case OpArgKind::Int: return "an integer";
    case OpArgKind::Float: return "a number";
    case OpArgKind::String: return "a string";
    case OpArgKind::Bool: return "true or false";
    }
    return "no argument";
}

} // namespace

void FieldCodec<ButtonCall>::read(FieldReader& r, ButtonCall& call) {
    if (r.kind() != ValueKind::Array || (r.arraySize() != 3 && r.arraySize() != 4))
        r.fail("a button call is [target, \"ComponentType\", \"Operation\"] with an optional argument after it");
    // Clears whatever the caller's object held, so an omitted argument can't keep an old value.
    call = ButtonCall{};

    r.enter(0);
    if (r.kind() == ValueKind::Null) call.ownObject = true;
    else call.target = Ref<SceneObject>(r.readObject());
    r.leave();

    r.enter(1);
    call.component = r.readString();
    const TypeInfo* type = registry().find(call.component);
    // The lines below dereference type and op, so they depend on fail() not returning.
    if (!type) r.fail("unknown component type \"" + call.component + "\"");
    r.leave();

    r.enter(2);
    call.operation = r.readString();
    const OpInfo* op = type->op(call.operation);
    if (!op) r.fail(call.component + " has no operation \"" + call.operation + "\"");
    r.leave();

    if (r.arraySize() == 4) {
        r.enter(3);
        switch (r.kind()) {
        case ValueKind::Null: break;
        case ValueKind::Bool: call.argument = r.readBool(); break;
        case ValueKind::String: call.argument = r.readString(); break;
        case ValueKind::Number: {
            const float v = r.readFloat();
            // Whole numbers are kept as int and the rest as float: 3 and 3.0 become the int 3, 2.5
            // stays a float. The 2.0e9 bound keeps the cast inside the range of a 32-bit int.
            if (std::floor(v) == v && std::abs(v) < 2.0e9f) call.argument = static_cast<int>(v);
            else call.argument = v;
            break;
        }
        default: r.fail("an argument is a number, a string, true or false");
        }
        // Only the success of the conversion matters here; the argument stays as written and is
        // handed to callOperation on each click.
        OpArg converted;
        if (!detail::convertOpArg(call.argument, op->arg, converted))
            r.fail(call.label() + " takes " + argKindName(op->arg));
        r.leave();
    }
}

void Button::click() {
    // Tested at click time, so a button disabled between press and release does nothing.
    if (!interactable || !isActiveAndEnabled()) return;
    const std::vector<ButtonCall> wired = calls; // a call may rewire the button
    for (const ButtonCall& call : wired) {
        SceneObject* target = call.ownObject ? &object() : call.target.get();
        if (!target) {
            log::warning("button " + object().path() + ": the target of " + call.label() + " is gone");
            continue;
        }
        const TypeInfo* type = registry().find(call.component);
        Component* component = type ? target->getComponent(*type) : nullptr;
        if (!component) {
            log::warning("button " + object().path() + ": " + target->path() + " has no " + call.component);
            continue;
        }
        Ref<Component> alive(component);
        Scene::guarded("a button call", this, [&] {
            if (alive) callOperation(*alive, call.operation, call.argument);
        });
    }
    // Raised even when some or all wired calls were skipped.
    onClick.raise();
}

std::vector<std::string> Button::callLabels() const {
    std::vector<std::string> out;
    for (const ButtonCall& c : calls) out.push_back(c.label());
    return out;
}

void Button::onPointerDown(const PointerEvent&) { pressed_ = true; }

void Button::onPointerUp(const PointerEvent& e) {
    if (!pressed_) return;
    // Cleared before the hit test, so a release elsewhere also ends the press.
    pressed_ = false;
    Graphic* under = ui::hitTest(e.position);
    // The graphic under the pointer may be a child such as a label, so the test is whether its
    // pointer handler resolves to this button's object.
    if (under && UiSystem::pointerHandlerFor(under->object()) == &object()) click();
}

void Button::describe(Data& out) const {
    Data list = Data::array();
    for (const std::string& l : callLabels()) list.push(l);
    out["calls"] = list;
    out["interactable"] = interactable;
}

} // namespace bt
