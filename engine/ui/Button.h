#pragma once
// A button: a press on it (or on a child that does not handle the pointer itself) that is
// released over it clicks it, while it is interactable. A click calls each wired operation in
// order through the registry, then raises onClick.
//
// Template form of "calls": an array of [target, "ComponentType", "Operation"] or
// [target, "ComponentType", "Operation", argument], where target is a reference
// ({"ref": "id"}) or null for the button's own object, and the argument is a number, string or
// boolean. The component type and its operation are checked when the template is read.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/FieldReader.h"
#include "engine/core/Registry.h"
#include "engine/core/Data.h"
#include "engine/scene/Behaviour.h"

namespace bt {

struct ButtonCall {
    Ref<SceneObject> target; // null in the template: the button's own object
    bool ownObject = false;  // the template gave null
    std::string component;   // registered type name
    std::string operation;
    OpArg argument;

    // "Type.Operation", as the scene dump shows it.
    std::string label() const { return component + "." + operation; }
};

template <>
struct FieldCodec<ButtonCall> {
    static void read(FieldReader& r, ButtonCall& call);
};

class Button : public Behaviour {
public:
    // Designer fields: "interactable", "calls".
    bool interactable = true;
    std::vector<ButtonCall> calls;

    // Raised after the wired calls of each click.
    Event<> onClick;

    // Runs the click now (the wired calls, then onClick), if interactable. A call whose target
    // is gone or has no such component is skipped with a warning.
    void click();
    std::vector<std::string> callLabels() const;
    // The dump shows the wired operations as "Type.Operation".
    void describe(Data& out) const override;

    bool handlesPointer() const override { return true; }
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

private:
    bool pressed_ = false;
};

} // namespace bt
