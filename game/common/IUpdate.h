#pragma once
// Something the update hub (MainCircle) ticks every frame while it says it is active.
class IUpdate {
public:
    virtual ~IUpdate() = default;
    virtual void update() = 0;
    virtual bool active() = 0;
};
