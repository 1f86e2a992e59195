#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "game/common/InterfaceRef.h"
#include "tests/game/foundation_GameFixture.h"

namespace {

// An abstract class of a lower folder, and a behaviour of a higher one that implements it.
class Greeter {
public:
    virtual int Greet() const = 0;

protected:
    ~Greeter() = default;
};

class Host : public bt::Behaviour, public Greeter {
public:
    int Greet() const override { return 7; }
};

class Bystander : public bt::Behaviour {};

class InterfaceRefTest : public game::test::GameFixture {};

// A lower folder keeps what a higher one handed over in an InterfaceRef: once the object behind
// it is destroyed, the handle reads null instead of pointing at freed memory.
TEST_F(InterfaceRefTest, ReadsTheImplementerWhileItLivesAndNullOnceItIsGone) {
    bt::SceneObject* o = scene().createObject("Host");
    Host* host = o->addComponent<Host>();
    InterfaceRef<Greeter> held(host);
    InterfaceRef<Greeter> cast = InterfaceRef<Greeter>::cast(host);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->Greet(), 7);
    EXPECT_EQ(cast.get(), held.get());

    scene().destroy(o);
    frames(1);
    EXPECT_FALSE(held);
    EXPECT_EQ(held.get(), nullptr);
    EXPECT_EQ(cast.get(), nullptr);
}

TEST_F(InterfaceRefTest, AnObjectThatDoesNotImplementTheInterfaceCastsToNull) {
    Bystander* other = scene().createObject("Other")->addComponent<Bystander>();
    EXPECT_FALSE(InterfaceRef<Greeter>::cast(other));
    EXPECT_FALSE(InterfaceRef<Greeter>::cast(nullptr));
    EXPECT_FALSE(InterfaceRef<Greeter>());
}

} // namespace
