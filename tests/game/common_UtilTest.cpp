/*
 * Checks the static helpers in Util: random draws, weighted picks, time and number texts, centre
 * points and quadratic curves. The random tests reseed the shared bt::random() first, so their
 * results repeat from run to run. The text tests walk tables of input and expected output, and
 * only the test of object centres needs a scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "game/common/Util.h"
#include "tests/support/EngineFixture.h"

namespace {

TEST(UtilRandom, MaxIsExcludedAndAnEmptyRangeGivesMin) {
    bt::random().reseed(7);
    bool sawZero = false, sawNine = false;
    // 2000 draws over ten values make it practically certain that both ends, 0 and 9, turn up.
    for (int i = 0; i < 2000; ++i) {
        const int r = Util::GetRandomInt(0, 10);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 10);
        sawZero |= r == 0;
        sawNine |= r == 9;
    }
    EXPECT_TRUE(sawZero && sawNine);
    EXPECT_EQ(Util::GetRandomInt(5, 5), 5);
    EXPECT_THROW(Util::GetRandomInt(6, 5), std::invalid_argument);
}

TEST(UtilRandom, TheSameSeedRepeatsTheSameDraws) {
    auto draw = [] {
        bt::random().reseed(42);
        std::vector<int> out;
        for (int i = 0; i < 20; ++i) out.push_back(Util::GetRandomInt(0, 1000));
        return out;
    };
    EXPECT_EQ(draw(), draw());
}

struct Weighted : IWeightItem {
    explicit Weighted(int w) : w_(w) {}
    int weight() const override { return w_; }
    void weight(int value) override { w_ = value; }
    int w_;
};

TEST(UtilRandom, WeightedPickSkipsZeroWeightsAndFollowsTheRatio) {
    bt::random().reseed(3);
    // The weights add up to 4, so b should win 3 of 4 draws, or 0.75. Over 8000 draws the standard
    // deviation is about 0.005, which leaves the tolerance of 0.03 plenty of room.
    Weighted a(0), b(3), c(0), d(1);
    std::vector<IWeightItem*> items{&a, &b, &c, &d};
    int countB = 0, countD = 0;
    const int draws = 8000;
    for (int i = 0; i < draws; ++i) {
        IWeightItem* picked = Util::RandomSingleByWeight(items);
        ASSERT_TRUE(picked == &b || picked == &d);
        (picked == &b ? countB : countD)++;
    }
    EXPECT_NEAR(static_cast<double>(countB) / draws, 0.75, 0.03);

    Weighted only(1);
    EXPECT_EQ(Util::RandomSingleByWeight({&only}), &only);
    // When the weights add up to zero there is nothing to pick; that throws just as an empty list
    // does.
    EXPECT_THROW(Util::RandomSingleByWeight({&a, &c}), std::out_of_range);
    EXPECT_THROW(Util::RandomSingleByWeight({}), std::out_of_range);
}

TEST(UtilTexts, FormatTime) {
    // Fractions are cut, not rounded, so 59.99 shows 59 seconds. Hours keep two digits and start
    // over at 100: 363599 seconds is 100:59:59 and shows as 00:59:59.
    const std::pair<double, const char*> cases[] = {
        {0, "00:00:00"},   {59, "00:00:59"},     {59.99, "00:00:59"}, {3725, "01:02:05"},
        {86399, "23:59:59"}, {360000, "00:00:00"}, {363599, "00:59:59"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(Util::FormatTime(seconds), text) << seconds;
}

TEST(UtilTexts, GetNumberText) {
    // Below a thousand the unit is a single space. Above it the number is divided by its unit
    // without rounding, so 999999 stays 999.999K and does not become 1M.
    const std::pair<double, const char*> cases[] = {
        {0, "0 "},           {999, "999 "},        {1000, "1K"},         {1500, "1.5K"},
        {1234, "1.234K"},    {999999, "999.999K"}, {2500000, "2.5M"},    {2147483647, "2.147483647B"},
        // The minus sign counts as a digit: "-500" has four characters, so it is scaled like 1000.
        {-1500, "-1.5K"},    {-99, "-99 "},        {-500, "-0.5K"},      {12.5, "12.5 "},
        {1e12, "1T"},        {999999999999999, "999.999999999999T"},
    };
    for (const auto& [num, text] : cases) EXPECT_EQ(Util::GetNumberText(num), text) << num;
}

TEST(UtilGeometry, CenterPositions) {
    EXPECT_EQ(Util::CenterPosition(std::vector<bt::Vec3>{{1, 2, 3}}), bt::Vec3(1, 2, 3));
    EXPECT_EQ(Util::CenterPosition(std::vector<bt::Vec3>{{0, 0, 0}, {2, 4, -6}}), bt::Vec3(1, 2, -3));
    // An empty list gives NaN in each coordinate, not the origin, so a caller has to check for it.
    const bt::Vec3 none = Util::CenterPosition(std::vector<bt::Vec3>{});
    EXPECT_TRUE(std::isnan(none.x) && std::isnan(none.y) && std::isnan(none.z));
}

// With n samples, entry i lies at t = (i + 1) / n. The start point is left out and the last entry
// is p2 itself, so n = 1 gives only p2.
TEST(UtilGeometry, Bezier2PathSamplesFromOneNthToTheEnd) {
    const bt::Vec3 p0(0, 0, 0), p1(0, 10, 10), p2(0, 0, 20);
    const auto one = Util::Bezier2Path(p0, p1, p2, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], p2);
    const auto twenty = Util::Bezier2Path(p0, p1, p2, 20);
    ASSERT_EQ(twenty.size(), 20u);
    EXPECT_TRUE(bt::approxEqual(twenty[9], Util::Bezier2(p0, p1, p2, 0.5f)));
    // Entry 9 of 20 is t = 0.5, where the weights are 0.25, 0.5 and 0.25: y = 0.5 * 10 = 5 and z =
    // 0.5 * 10 + 0.25 * 20 = 10.
    EXPECT_TRUE(bt::approxEqual(twenty[9], bt::Vec3(0, 5, 10)));
    EXPECT_EQ(twenty.back(), p2);
    EXPECT_TRUE(Util::Bezier2Path(p0, p1, p2, 0).empty());
}

class UtilObjects : public bt::test::EngineFixture {};

TEST_F(UtilObjects, CenterOfObjectsUsesWorldPositions) {
    bt::SceneObject* parent = scene().createObject("Parent");
    parent->transform().setPosition({10, 0, 0});
    bt::SceneObject* a = scene().createObject("A", parent);
    bt::SceneObject* b = scene().createObject("B", parent);
    a->transform().setLocalPosition({0, 0, 2});
    b->transform().setLocalPosition({2, 0, 4});
    // In the world the two stand at (10, 0, 2) and (12, 0, 4), with the mean (11, 0, 3); local
    // positions would give x = 1.
    EXPECT_TRUE(bt::approxEqual(Util::CenterPosition(std::vector<bt::Ref<bt::SceneObject>>{a, b}), {11, 0, 3}));
}

} // namespace
