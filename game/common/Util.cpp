/*
 * Provides the shared arithmetic and text helpers: weighted and ranged random draws, clock and
 * magnitude texts, mean positions and curve points. The functions keep no state of their own apart
 * from the shared generator, which each draw advances.
 */
#include "game/common/Util.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <stdexcept>

#include "engine/scene/SceneObject.h"

// A reference, not a copy: draws made here and draws made directly from bt::random() advance the
// same sequence.
bt::Random& Util::curRandom = bt::random();

const std::array<std::string, 6> Util::list = {" ", "K", "M", "B", "T", "Q"};

int Util::GetRandomInt(int min, int max) {
    if (min > max) throw std::invalid_argument("GetRandomInt: min " + std::to_string(min) + " > max " + std::to_string(max));
    return curRandom.range(min, max);
}

// Draws r from 1 to the total weight and returns the first item whose running sum reaches it.
// Weights 2, 0 and 3 total 5: r of 1 or 2 gives the first item, 3 to 5 the third. The sums are
// 64-bit so that large int weights do not overflow.
IWeightItem* Util::RandomSingleByWeight(const std::vector<IWeightItem*>& weightItems) {
    std::vector<IWeightItem*> kept;
    std::int64_t total = 0;
    for (IWeightItem* item : weightItems) {
        if (item && item->weight() > 0) {
            kept.push_back(item);
            total += item->weight();
        }
    }
    // The distribution below needs 1 <= total, so an empty draw must stop here.
    if (kept.empty()) throw std::out_of_range("RandomSingleByWeight: no item has a positive weight");
    const std::int64_t r = std::uniform_int_distribution<std::int64_t>(1, total)(curRandom.engine());
    std::int64_t running = 0;
    for (IWeightItem* item : kept) {
        running += item->weight();
        if (running >= r) return item;
    }
    // Reached only if a weight shrank between the two passes, since weight() is read again.
    return kept.front();
}

namespace {
// The leading zero pads short numbers: 5 gives "05", and 123 gives "23".
std::string lastTwo(long long value) {
    const std::string text = "0" + std::to_string(value);
    return text.substr(text.size() - 2);
}
} // namespace

// 3725.9 seconds split into 1 hour, 2 minutes and 5 whole seconds, giving "01:02:05"; 100 hours
// show as "00".
std::string Util::FormatTime(double time) {
    const double h = std::floor(time / 3600);
    const double rest = time - h * 3600;
    const double m = std::floor(rest / 60);
    const double s = std::floor(rest - m * 60);
    return lastTwo(static_cast<long long>(h)) + ":" + lastTwo(static_cast<long long>(m)) + ":" +
           lastTwo(static_cast<long long>(s));
}

// Each three digits beyond the first move one suffix up: 1234567 has seven, so k is 2 and the text
// is "1.234567M". The floor of num must fit a long long, as the cast is undefined otherwise.
std::string Util::GetNumberText(double num) {
    const std::string whole = std::to_string(static_cast<long long>(std::floor(num)));
    int k = (static_cast<int>(whole.size()) - 1) / 3;
    // Larger values stay on the last suffix: 1e18 becomes "1000Q".
    if (k > 5) k = 5;
    double v = num / std::pow(10.0, 3 * k);
    if (v == 0) v = 0; // no "-0"
    char buffer[64];
    // General format, at most 15 significant digits, always with a '.' separator.
#if defined(__cpp_lib_to_chars)
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 15);
    return std::string(buffer, result.ptr) + list[static_cast<std::size_t>(k)];
#else
    // A library without floating-point to_chars (the browser's): the same text from printf,
    // whose numbers always use '.' there (its C library has no other numeric locale).
    const int length = std::snprintf(buffer, sizeof buffer, "%.15g", v);
    return std::string(buffer, static_cast<std::size_t>(std::max(length, 0))) + list[static_cast<std::size_t>(k)];
#endif
}

bt::Vec3 Util::CenterPosition(const std::vector<bt::Vec3>& positions) {
    if (positions.empty()) return bt::Vec3(std::numeric_limits<float>::quiet_NaN());
    bt::Vec3 sum(0, 0, 0);
    for (const bt::Vec3& p : positions) sum += p;
    return sum / static_cast<float>(positions.size());
}

namespace {
// The mean of the objects' world positions, summed in list order as the list of positions above
// is (crowds ask every frame, so no list is made).
template <class Objects>
bt::Vec3 centerOfObjects(const Objects& objects) {
    if (objects.empty()) return bt::Vec3(std::numeric_limits<float>::quiet_NaN());
    bt::Vec3 sum(0, 0, 0);
    for (const auto& o : objects) {
        if (!o) throw std::invalid_argument("CenterPosition: an object of the list no longer exists");
        sum += o->transform().position();
    }
    return sum / static_cast<float>(objects.size());
}
} // namespace

// Raw pointers reveal only null entries; the caller must make sure the others are still alive.
bt::Vec3 Util::CenterPosition(const std::vector<bt::SceneObject*>& objects) { return centerOfObjects(objects); }

bt::Vec3 Util::CenterPosition(const std::vector<bt::Ref<bt::SceneObject>>& objects) { return centerOfObjects(objects); }

// The three weights add up to 1; at t = 0.5 they are 0.25, 0.5 and 0.25. t is not clamped.
bt::Vec3 Util::Bezier2(const bt::Vec3& startPos, const bt::Vec3& controlPos, const bt::Vec3& endPos, float t) {
    const float u = 1 - t;
    return u * u * startPos + 2 * t * u * controlPos + t * t * endPos;
}

std::vector<bt::Vec3> Util::Bezier2Path(const bt::Vec3& startPos, const bt::Vec3& controlPos, const bt::Vec3& endPos,
                                        int _pointCount) {
    std::vector<bt::Vec3> points;
    // Also keeps a negative count from turning into a huge size in reserve.
    if (_pointCount <= 0) return points;
    points.reserve(static_cast<std::size_t>(_pointCount));
    // Four points use t = 0.25, 0.5, 0.75 and 1, so the last one is endPos.
    for (int i = 1; i <= _pointCount; ++i)
        points.push_back(Bezier2(startPos, controlPos, endPos, static_cast<float>(i) / static_cast<float>(_pointCount)));
    return points;
}
