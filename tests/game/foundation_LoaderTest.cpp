/*
 * Checks loading by path and the ConstVal tuning component. Failed loads come in two kinds:
 * templates and sprites throw, with messages compared through errorOf, while clips and materials
 * return null and leave the log empty. The constants are then read as a plain component, through
 * the type registry that scene data relies on, and finally as a template fills them, where Speed()
 * has to follow the loaded values.
 */
#include <gtest/gtest.h>

#include "engine/core/Registry.h"
#include "engine/scene/Template.h"
#include "game/foundation/ConstVal.h"
#include "engine/audio/AudioTypes.h"
#include "game/foundation/Loader.h"
#include "tests/game/foundation_GameFixture.h"

namespace {

class Loading : public game::test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        bt::registerAudioTypes();
    }
};

// Turns a thrown std::exception into its text, so one expectation can compare the whole message. A
// call that returns normally gives "no error", which matches neither expected message, so a load
// that fails silently still fails the test.
std::string errorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

TEST_F(Loading, MissingTemplatesAndSpritesAreErrorsWithTheirPath) {
    EXPECT_EQ(errorOf([] { Loader::Template("levels/Level999"); }), "加载预制体路径不存在：levels/Level999");
    EXPECT_EQ(errorOf([] { Loader::Sprite("ui/NoSuchSprite"); }), "加载图片路径不存在：ui/NoSuchSprite");
    // An existing path must load, which shows that the errors above come from the paths.
    EXPECT_NE(Loader::Template("game/foundation/FastConstants"), nullptr);
}

TEST_F(Loading, MissingClipsAndMaterialsAreNullWithoutAMessage) {
    // Emptied first, so the check at the end covers just these two loads and no message from
    // set-up.
    bt::log::clearCaptured();
    EXPECT_EQ(Loader::AudioClip("audio/NoSuchSound"), nullptr);
    EXPECT_EQ(Loader::Material("materials/NoSuchMaterial"), nullptr);
    EXPECT_TRUE(bt::log::captured().empty());
}

class Constants : public game::test::GameFixture {};

TEST_F(Constants, DefaultsAndTheForwardStep) {
    bt::SceneObject* o = scene().createObject("Constants");
    auto* c = o->addComponent<ConstVal>();
    EXPECT_EQ(ConstVal::Instance.get(), c);
    EXPECT_EQ(c->Speed(), bt::Vec3(0, 0, 0.05f));
    EXPECT_EQ(c->QueueTime, 300);
    EXPECT_FLOAT_EQ(c->ReQueueSpace, 0.7f);
    EXPECT_EQ(c->MaxKillCount, 10);
    EXPECT_EQ(c->CameraPosition, bt::Vec3(0, 0, 0));
    EXPECT_EQ(c->CameraRotation, bt::Vec3(0, 0, 0));

    // Pointers to members let one loop read sixteen float fields. A failure names the position
    // counted from zero, so "float field #10" is SkipZ.
    const std::pair<float ConstVal::*, float> defaults[] = {
        {&ConstVal::MoveSpeed, 1},      {&ConstVal::SpeedDouble, 2},     {&ConstVal::FightSpeed, 3},
        {&ConstVal::QueueSpeed, 1},     {&ConstVal::COffsetX, 8},        {&ConstVal::EOffsetX, 8},
        {&ConstVal::COffsetY, 2},       {&ConstVal::EOffsetY, 5},        {&ConstVal::COffsetZ, 0.1f},
        {&ConstVal::EOffsetZ, 0.5f},    {&ConstVal::SkipZ, 5},           {&ConstVal::SkipDur, 2},
        {&ConstVal::SkipY, 1},          {&ConstVal::ReQueueSpace, 0.7f}, {&ConstVal::FowardDistance, 10},
        {&ConstVal::FowardTime, 5},
    };
    for (std::size_t i = 0; i < std::size(defaults); ++i)
        EXPECT_FLOAT_EQ(c->*defaults[i].first, defaults[i].second) << "float field #" << i;
}

TEST_F(Constants, TheSceneSetsEveryFieldByItsOwnName) {
    // The names are the designer's, misspellings included: a scene that sets "FowardDistance"
    // must reach the field.
    const char* names[] = {"MoveSpeed", "SpeedDouble", "FightSpeed", "QueueSpeed", "QueueTime",
                           "CameraPosition", "CameraRotation", "COffsetX", "EOffsetX", "COffsetY",
                           "EOffsetY", "COffsetZ", "EOffsetZ", "SkipZ", "SkipDur", "SkipY",
                           "ReQueueSpace", "FowardDistance", "FowardTime", "MaxKillCount"};
    const bt::TypeInfo* type = bt::registry().find("ConstVal");
    ASSERT_NE(type, nullptr);
    for (const char* name : names) EXPECT_NE(type->field(name), nullptr) << name;
    ASSERT_NE(type->base(), nullptr);
    // The base type's fields are subtracted, which leaves ConstVal's own 20. A new field there
    // breaks this count until its name joins the list.
    EXPECT_EQ(type->fieldNames().size() - type->base()->fieldNames().size(), std::size(names)); // no others
    EXPECT_NE(type->op("ScaleSpeed"), nullptr);
}

TEST_F(Constants, SceneValuesSetTheStepWhenCreated) {
    bt::SceneObject* o = bt::instantiate("game/foundation/FastConstants");
    auto* c = o->getComponent<ConstVal>();
    EXPECT_EQ(ConstVal::Instance.get(), c);
    EXPECT_TRUE(bt::approxEqual(c->Speed(), {0, 0, 0.1f}));
    EXPECT_EQ(c->CameraPosition, bt::Vec3(0, 9, -12));
    // The step goes from 0.1 to 0.2, a factor of 2, compared approximately because these are
    // floats.
    c->ScaleSpeed();
    EXPECT_TRUE(bt::approxEqual(c->Speed(), {0, 0, 0.2f}));
}

} // namespace
