#pragma once
// A bool parameter of animators, named once. Asked of an animator, the name is looked up in the
// controller it plays and the index kept with that controller's serial, so asking again (the same
// animator, or any other playing the same controller) is one compare instead of a search by name.
// Code that reads and sets the same flags every frame keeps one of these per flag.
#include <cstdint>
#include <string_view>

namespace bt {

class AnimatorFlag {
public:
    constexpr explicit AnimatorFlag(std::string_view name) : name_(name) {}
    std::string_view name() const { return name_; }

private:
    friend class Animator;
    std::string_view name_;
    mutable std::uint64_t controller_ = 0; // AnimatorController::serial() that index_ belongs to
    mutable int index_ = -1;
};

} // namespace bt
