#pragma once
// Small shared helpers: the one random source of the game, number and clock texts, centre
// positions and quadratic Bezier sampling.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "game/common/IWeightItem.h"

namespace bt {
class SceneObject;
}

class Util {
public:
    // The engine's generator, seeded once by --seed, so runs repeat.
    static bt::Random& curRandom;
    // Magnitude suffixes of GetNumberText; index 0 is a single space.
    static const std::array<std::string, 6> list;

    // min <= r < max; min when min == max. Throws std::invalid_argument when min > max.
    static int GetRandomInt(int min, int max);
    // An item drawn with probability proportional to its weight; items of weight 0 or less are
    // never drawn. Throws std::out_of_range when no item has a positive weight.
    static IWeightItem* RandomSingleByWeight(const std::vector<IWeightItem*>& weightItems);

    // "hh:mm:ss" for a time in seconds; each part keeps only its last two digits.
    static std::string FormatTime(double time);
    // 1500 -> "1.5K", 999 -> "999 ". The minus sign counts as a digit when the magnitude is
    // chosen, so -500 (four characters) gives "-0.5K".
    static std::string GetNumberText(double num);

    // The mean; NaN in every component for an empty list.
    static bt::Vec3 CenterPosition(const std::vector<bt::Vec3>& positions);
    // The mean of the objects' world positions. Throws std::invalid_argument for an object that
    // no longer exists.
    static bt::Vec3 CenterPosition(const std::vector<bt::Ref<bt::SceneObject>>& objects);
    static bt::Vec3 CenterPosition(const std::vector<bt::SceneObject*>& objects);

    static bt::Vec3 Bezier2(const bt::Vec3& startPos, const bt::Vec3& controlPos, const bt::Vec3& endPos, float t);
    // `_pointCount` points at t = 1/N, 2/N, ... 1 (the start point is not among them).
    static std::vector<bt::Vec3> Bezier2Path(const bt::Vec3& startPos, const bt::Vec3& controlPos,
                                             const bt::Vec3& endPos, int _pointCount);
};
