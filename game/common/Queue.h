#pragma once
#include <functional>

class Queue {
public:
    Queue() = delete;
    // A callback the update hub runs later, a few per frame.
    using CallBack = std::function<void()>;
};
