// Formation slots: rings and formation files.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Template.h"
#include "game/crowds/GroupPositionController.h"
#include "game/crowds/GroupPositionJson.h"
#include "game/fighters/RedMan.h"
#include "tests/game/levels_RunFixture.h"

namespace {

// Sets up single crowds by hand, so slots and fighters can be checked without the rest of a level.
class Formation : public game::test::RunFixture {
protected:
    // A crowd set up on its own (no level): slots at once, fighters a second later.
    GroupView& crowd(std::vector<int> counts, int createCount, const std::string& config = {}) {
        bt::SceneObject* o = scene().createObject("Crowd");
        auto* view = o->addComponent<GroupView>();
        view->avatar.path = "prefab/BlueMan";
        view->counts = std::move(counts);
        view->createCount = createCount;
        // With no offset the slots lie exactly where the ring sums and the files put them.
        view->offsetX = 0;
        view->offsetZ = 0;
        if (!config.empty()) {
            view->config.path = "config/Test";
            // The text is handed over as a loaded asset, so no file has to exist. With an empty
            // config the slots come from counts.
            view->config.asset = std::make_shared<bt::TextAsset>(bt::TextAsset{"config/Test", config});
        }
        // Init runs on over several frames and is not waited for here; the 61 frames after it are
        // just over the second the fighters need.
        bt::detach(view->Init());
        frames(61);
        return *view;
    }
    // Where a slot lies, by its id; at() throws if there is no such slot.
    static bt::Vec3 slot(GroupView& v, int id) { return v.controller->Data.positions.at(id)->Data.Val; }
    // Builds a formation text with n slots at x = 0, 0.5, 1 and so on, with z = 1. The fourth
    // number, 9, is there to be ignored.
    static std::string positions(int n) {
        std::string s = "{\"positions\": [";
        for (int i = 0; i < n; ++i) s += (i ? ",[" : "[") + std::to_string(i * 0.5) + ", 0, 1, 9]";
        return s + "]}";
    }
};

TEST_F(Formation, TheDefaultRingsGiveFortyEightSlotsAndTenFighters) {
    GroupView& v = crowd({4, 8, 16, 20}, 10);
    EXPECT_EQ(v.controller->Data.positions.size(), 48u);
    EXPECT_EQ(v.controller->Data.count, 10);
    EXPECT_EQ(v.mans.size(), 10u);
    EXPECT_EQ(v.manObjects.size(), 10u);
    // The 16-slot ring steps 22 degrees (integer division), so slot 27 sits at 330 degrees.
    const float r = 0.1f + 5 * 2;
    // Ids run on from ring to ring: 4 + 8 = 12 come before the third ring, so slot 27 is its
    // sixteenth, at 15 * 22 = 330 degrees. That ring's radius is 0.1 + 5 * 2 = 10.1.
    const float a = 330 * 3.1415927f / 180;
    EXPECT_NEAR(slot(v, 27).x, std::cos(a) * r, 1e-3f);
    EXPECT_NEAR(slot(v, 27).z, std::sin(a) * r, 1e-3f);
    // Ten fighters take slots 0 to 9, so slot 10 is the first free one.
    EXPECT_TRUE(v.controller->Data.positions.at(10)->IsEmpty());
    EXPECT_FALSE(v.controller->Data.positions.at(9)->IsEmpty());
}

TEST_F(Formation, RingStepsAndEmptyRings) {
    // A probe's angle is its place in its ring times the step. In {4, 0, -3, 5} slot 5 is the
    // second of the last ring, at 360 / 5 = 72 degrees. With 200 slots the step is 1.8, so the
    // last one sits at 199 * 1.8 = 358.2.
    struct Case {
        std::vector<int> counts;
        std::size_t slots;
        int probe;        // a slot id
        float probeAngle; // its angle in degrees on its ring
        int ring;
    } cases[] = {
        {{7}, 7, 1, 51, 0},            // 360 div 7
        {{4, 0, -3, 5}, 9, 5, 72, 3},  // rings of 0 or fewer slots make nothing and divide by nothing
        {{0, 180}, 180, 179, 358, 1},  // whole degrees while the step is 2 or more
        {{0, 200}, 200, 199, 358.2f, 1}, // a whole-degree step of 1 would end at 199 degrees
        {{0, 720}, 720, 360, 180, 1},  // and one of 0 would put every slot at 0 degrees
    };
    for (const Case& c : cases) {
        // No fighters are asked for, since only the slots matter here.
        GroupView& v = crowd(c.counts, 0);
        EXPECT_EQ(v.controller->Data.positions.size(), c.slots);
        // Rings that make no slots still count towards the radius: the last ring of {4, 0, -3, 5}
        // has index 3 and the radius 15.1.
        const float r = 0.1f + 5.0f * static_cast<float>(c.ring);
        const float a = c.probeAngle * 3.1415927f / 180;
        EXPECT_NEAR(slot(v, c.probe).x, std::cos(a) * r, 1e-3f);
        EXPECT_NEAR(slot(v, c.probe).z, std::sin(a) * r, 1e-3f);
    }
}

TEST_F(Formation, AFormationFileSetsTheSlots) {
    GroupView& few = crowd({}, 10, positions(3));
    EXPECT_EQ(few.controller->Data.positions.size(), 3u);
    // Ten fighters were asked for, but the file has only three slots, and the smaller number wins.
    EXPECT_EQ(few.controller->Data.count, 3);
    EXPECT_EQ(slot(few, 2), bt::Vec3(1, 0, 1)); // numbers after the third are ignored

    GroupView& many = crowd({}, 10, positions(50));
    EXPECT_EQ(many.controller->Data.positions.size(), 50u);
    // The other way round, spare slots stay empty and createCount sets the number.
    EXPECT_EQ(many.controller->Data.count, 10);
}

TEST_F(Formation, BrokenFormationFilesNameTheFileAndPlace) {
    // The message names the file and then the path to the bad value, counted from 0. 1e39 is a
    // valid double but beyond the largest float, about 3.4e38, so it would turn infinite.
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"{\"positions\": [[0, 0, 0], [1, 2]]}", "config/Bad: /positions/1: expected an array of at least 3 numbers"},
        {"{\"positions\": [[0, 0, \"x\"]]}", "config/Bad: /positions/0/2: expected a number"},
        {"{\"positions\": [[0, 1e39, 0]]}", "config/Bad: /positions/0/1: the number is not finite"},
        {"{\"slots\": []}", "config/Bad: a formation file needs a \"positions\" array"},
        {"[0, 0", "config/Bad: not a formation file"},
    };
    for (const Case& c : cases) {
        try {
            GroupPositionJson::Read(c.text, "config/Bad");
            ADD_FAILURE() << c.text << " was read";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // An empty list is a valid formation; only a missing one is an error.
    EXPECT_TRUE(GroupPositionJson::Read("{\"positions\": []}", "x").positions.empty());
}

// A crowd a level template may not ask for: a boss that no hit can beat, and more fighters than
// the game keeps its frame rate with.
TEST_F(Formation, TemplatesBeyondACrowdsLimitsAreRefusedAtTheField) {
    // The ring sum takes negative entries as 0: 1000 and 1001 make 2001, and the -5 does not bring
    // it back under the limit.
    const struct {
        const char* fields;
        const char* says; // after "levels/Bad: /components/0/fields/"
    } cases[] = {
        {R"("HP": -2147483648)", "HP: expected a whole number of 1 or more, got -2147483648"},
        {R"("HP": 0)", "HP: expected a whole number of 1 or more, got 0"},
        {R"("createCount": 2001)", "createCount: expected a whole number from 0 to 2000, got 2001"},
        {R"("createCount": -1)", "createCount: expected a whole number from 0 to 2000, got -1"},
        {R"("counts": [1000, -5, 1001])", "counts: the rings hold 2001 slots; a crowd has at most 2000 fighters"},
    };
    for (const auto& c : cases) {
        const std::string json = std::string(R"({"name": "Crowd", "components": [{"type": "GroupView", "fields": {)") +
                                 c.fields + "}}]}";
        try {
            // The limits are checked while the template is parsed, before an object is made from
            // it.
            bt::templates().parse(json, "levels/Bad");
            ADD_FAILURE() << c.fields << " was taken";
        } catch (const bt::TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("levels/Bad: /components/0/fields/") + c.says), std::string::npos)
                << e.what();
        }
    }
    // Values right on the limits are accepted: HP 1, 2000 fighters, rings of 1000 + 1000 slots,
    // and a crowd with no rings and no fighters.
    for (const char* fine : {R"("HP": 1, "createCount": 2000, "counts": [1000, 1000])", R"("createCount": 0, "counts": [])"}) {
        const std::string json = std::string(R"({"name": "Crowd", "components": [{"type": "GroupView", "fields": {)") + fine + "}}]}";
        EXPECT_NO_THROW(bt::templates().parse(json, "levels/Fine")) << fine;
    }
    try {
        // The same limit holds for formation files, so a file cannot bring in more slots than a
        // template may ask for.
        GroupPositionJson::Read(positions(2001), "config/Huge");
        ADD_FAILURE() << "2001 positions were read";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "config/Huge: 2001 positions; a crowd has at most 2000 fighters");
    }
}

TEST_F(Formation, TheKindFollowsTheTemplatesLayer) {
    bt::SceneObject* o = scene().createObject("Crowd");
    auto* view = o->addComponent<GroupView>();
    // The prefab is the only thing here that says which kind to make; nothing on the view names
    // RedMan.
    view->avatar.path = "prefab/RedMan";
    view->counts = {2};
    view->createCount = 2;
    bt::detach(view->Init());
    frames(61);
    ASSERT_EQ(view->mans.size(), 2u);
    // The list holds ManView handles, so the cast shows which class was really put on the fighter.
    EXPECT_NE(dynamic_cast<RedMan*>(view->mans[0].get()), nullptr);
}

} // namespace
