#pragma once
// The end-of-track triggers, each used once: QueueCamera switches the music and starts the
// camera's glide, ReQueue freezes steering and lines the crowd up for the finish, and each
// EndBall takes one blue fighter off the track.
#include "engine/scene/Behaviour.h"

class QueueCamera : public bt::Behaviour {
public:
    void onTriggerEnter(bt::Collider& other) override;

private:
    bool isTrriger = false;
};

class ReQueue : public bt::Behaviour {
public:
    void onTriggerEnter(bt::Collider& other) override;

private:
    bool isTrriger = false;
};

class EndBall : public bt::Behaviour {
public:
    bool IsTrriger = false;

    void onTriggerEnter(bt::Collider& other) override;
};
