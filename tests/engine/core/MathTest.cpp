/*
 * Checks the rotation conventions: angles in degrees, +z forward, +y up and +x right, with a
 * positive pitch looking down. Rotations are compared by the directions they produce, not by their
 * components.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"

namespace bt {
namespace {

struct EulerCase {
    Vec3 euler;
    Vec3 forward;
};

TEST(Euler, PinsTheWorldConventions) {
    const EulerCase cases[] = {
        {{0, 0, 0}, {0, 0, 1}},
        {{0, 180, 0}, {0, 0, -1}},                  // turned around
        {{0, 90, 0}, {1, 0, 0}},                    // yaw right
        {{30, 0, 0}, {0, -0.5f, 0.8660254f}},       // looks down at the track
        {{-0.1f, 0, 0}, {0, 0.00174533f, 0.9999985f}} // tilts up
    };
    for (const auto& c : cases) {
        const Vec3 f = quatFromEuler(c.euler) * kForward;
        EXPECT_TRUE(approxEqual(f, c.forward, 1e-5f)) << c.euler.x << "," << c.euler.y << " gave " << f.x << "," << f.y << "," << f.z;
    }
}

TEST(Euler, AppliesZThenXThenY) {
    // Roll 90 then pitch 90: the roll moved right to up, and the pitch is about world x.
    const Quat q = quatFromEuler({90, 0, 90});
    // The right-hand factor acts first, so this rolls and then pitches. Right goes to up and from
    // there to forward; the other order would leave it at up.
    const Quat manual = quatAngleAxis(90, kRight) * quatAngleAxis(90, kForward);
    EXPECT_TRUE(approxEqual(q * kRight, manual * kRight));
    EXPECT_TRUE(approxEqual(q * kUp, manual * kUp));
}

TEST(Euler, RoundTripsThroughQuaternions) {
    const Vec3 samples[] = {{10, 20, 30}, {350, 45, 5}, {0, 270, 0}, {80, 10, 170}};
    for (const Vec3& e : samples) {
        // Different angles can describe one rotation, so the angles themselves are not compared.
        // Two turned axes are enough to fix a rotation.
        const Quat q = quatFromEuler(e);
        const Quat back = quatFromEuler(eulerFromQuat(q));
        EXPECT_TRUE(approxEqual(q * kForward, back * kForward, 1e-4f));
        EXPECT_TRUE(approxEqual(q * kUp, back * kUp, 1e-4f));
    }
}

TEST(LookRotation, PointsForwardAtTheTargetWithUpKept) {
    const Quat q = quatLookRotation({1, 0, 1});
    EXPECT_TRUE(approxEqual(q * kForward, glm::normalize(Vec3(1, 0, 1))));
    // Up stays exactly up only because the target direction is horizontal.
    EXPECT_TRUE(approxEqual(q * kUp, kUp));
    EXPECT_TRUE(approxEqual(q * kRight, glm::normalize(Vec3(1, 0, -1))));
}

} // namespace
} // namespace bt
