#pragma once
// The game's tuning constants, set on one object of the main scene and reached through
// ConstVal::Instance. Defaults are the constructor's; the scene may override any of them.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"

class ConstVal : public bt::Behaviour {
public:
    // Set when its object is created, before any level exists.
    static inline bt::Ref<ConstVal> Instance;

    float MoveSpeed = 1;      // 移动速度
    float SpeedDouble = 2;
    float FightSpeed = 3;     // 战斗时的速度
    float QueueSpeed = 1;     // 排队时的速度
    int QueueTime = 300;      // 排队时间 (ms)
    bt::Vec3 CameraPosition{0, 0, 0};
    bt::Vec3 CameraRotation{0, 0, 0};
    float COffsetX = 8;       // 控制点偏离bossX轴距离
    float EOffsetX = 8;       // 终点偏离bossX轴距离
    float COffsetY = 2;       // 控制点Y轴下降距离
    float EOffsetY = 5;       // 终点Y轴下降距离
    float COffsetZ = 0.1f;    // 控制点向前移动Z轴距离比例
    float EOffsetZ = 0.5f;    // 终点向前移动Z轴距离比例
    float SkipZ = 5;          // 跳跃距离
    float SkipDur = 2;        // 跳跃时间 (s)
    float SkipY = 1;          // 跳跃高度
    static constexpr float DefaultReQueueSpace = 0.7f;
    float ReQueueSpace = DefaultReQueueSpace; // 重新排列空格
    float FowardDistance = 10; // 相机前进距离
    float FowardTime = 5;      // 相机前进时间 (s)
    int MaxKillCount = 10;     // boss击杀最大数量

    // The forward step of the marching crowd, applied once per frame (not scaled by time).
    const bt::Vec3& Speed() const { return speed; }
    void Speed(const bt::Vec3& value) { speed = value; }
    void ScaleSpeed();

    void awake() override;

private:
    bt::Vec3 speed{0, 0, 0};
};
