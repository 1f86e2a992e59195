#pragma once
// A handle to an engine object seen through an abstract class it implements: it reads null once
// the object is gone, as bt::Ref does. A lower subsystem declares the abstract class, a higher one
// implements it on one of its behaviours and hands that over, and the lower one keeps it in this.
#include <type_traits>

#include "engine/core/Object.h"

template <class I>
class InterfaceRef {
public:
    InterfaceRef() = default;
    InterfaceRef(std::nullptr_t) {}
    template <class T>
        requires std::is_base_of_v<bt::Object, T> && std::is_base_of_v<I, T>
    InterfaceRef(T* target) : life_(static_cast<bt::Object*>(target)), target_(target) {}

    // `target` seen through I; null when it is gone or does not implement I.
    static InterfaceRef cast(bt::Object* target) {
        InterfaceRef found;
        if (I* seen = dynamic_cast<I*>(target)) {
            found.life_ = bt::Ref<bt::Object>(target);
            found.target_ = seen;
        }
        return found;
    }

    I* get() const { return life_ ? target_ : nullptr; }
    I* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    bt::Ref<bt::Object> life_;
    I* target_ = nullptr;
};
