#pragma once
// The invisible full-screen panel over the level: horizontal drags move the blue crowd
// sideways (0.01 m per pixel of the 720-wide design canvas, so a drag feels the same in every
// window), side walls block drags towards them (and hold a flick that would carry the crowd past
// them in one frame: SteeringStep::withinWalls), and the finish freezes it.
// Held keys (arrows, A/D, a game controller's d-pad or stick) steer through the same step as a
// steady drag. It is also the canvas of the labels that follow 3D objects (count labels, the
// boss's bar).
#include "engine/core/Object.h"
#include "game/common/InterfaceRef.h"
#include "game/fighters/FightScreen.h"
#include "game/track/SideWalls.h"
#include "game/track/SteeringStep.h"
#include "game/ui/Panel.h"
#include "game/ui/PlayedLevel.h"

class GroupView;

class TouchPanel : public Panel, public FightScreen {
public:
    bool IsStop = false;
    bt::Ref<GroupView> blue;
    // The level that opened the panel (its set-up hands itself over with the crowd).
    InterfaceRef<PlayedLevel> level;
    bool IsHitLeftWall = false;
    bool IsHitRightWall = false;

    // Design-canvas pixels a held key steers per frame: about a finger's steady drag.
    static constexpr float kKeyDragPixelsPerFrame = SteeringStep::KeyPixelsPerFrame;

    const PanelRes* Name() const override;
    void onOpen(const PanelArgs& list) override;
    void onReflesh(const PanelArgs& list) override;
    void HitWall(int layer) override;
    bt::SceneObject* PinLabel(bt::SceneObject* object3D, const bt::ObjectTemplate& uiTemplate) override {
        return CreateObject3DUI(object3D, uiTemplate);
    }
    // The blue crowd's count while its own label is gone (the camera's flight to the boss removes
    // it), for the boss's bar to show instead; -1 while the label shows.
    int SteeredCountWithoutLabel() const override;
    // The steering step for a horizontal movement of dx pixels of the design canvas.
    void Steer(float dx);

    bool handlesPointer() const override { return true; }
    // Screen pixels to design-canvas pixels, then the steering step.
    void onPointerDrag(const bt::PointerEvent& e) override;
    void update() override;

private:
    void take(const PanelArgs& list);
    SideWalls walls;
};
