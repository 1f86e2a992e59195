/*
 * Checks the order in which Event calls its subscribers, and what happens when subscriptions
 * change or targets die. Listener and Plain write each call into a shared list of strings, so one
 * comparison covers which methods ran, in what order and with what argument.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace bt {
namespace {

// Deriving from Object lets an event take a raw pointer to a listener and still notice when it has
// been deleted.
struct Listener : Object {
    std::vector<std::string>* calls = nullptr;
    std::string name;
    void a(int v) { calls->push_back(name + ".a" + std::to_string(v)); }
    void b(int v) { calls->push_back(name + ".b" + std::to_string(v)); }
};

// Plain is not an Object, so it is subscribed through a shared_ptr instead.
struct Plain {
    std::vector<std::string>* calls = nullptr;
    void hit() { calls->push_back("plain"); }
};

class EventRules : public ::testing::Test {
protected:
    std::vector<std::string> calls;
    Listener x, y;
    void SetUp() override {
        x.calls = y.calls = &calls;
        x.name = "x";
        y.name = "y";
    }
};

TEST_F(EventRules, CallsInSubscriptionOrderAndNothingWhenEmpty) {
    Event<int> e;
    e.raise(1);
    EXPECT_TRUE(calls.empty());
    e.add(&y, &Listener::b);
    e.add(&x, &Listener::a);
    e.add(&x, &Listener::a);
    e.raise(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"y.b7", "x.a7", "x.a7"}));
}

TEST_F(EventRules, RemoveTakesTheMostRecentEqualPairOnly) {
    Event<int> e;
    e.add(&x, &Listener::a); // 1
    e.add(&y, &Listener::a); // 2
    e.add(&x, &Listener::a); // 3
    e.add(&x, &Listener::b); // 4
    // Taking entry 1 instead of entry 3 would leave y.a0 ahead of x.a0, so the expected order
    // shows which one went.
    e.remove(&x, &Listener::a);  // removes 3
    e.remove(&y, &Listener::b);  // no such pair: nothing
    e.raise(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"x.a0", "y.a0", "x.b0"}));
}

TEST_F(EventRules, ChangesDuringARaiseCountFromTheNextRaise) {
    Event<int> e;
    struct Mutator : Object {
        Event<int>* e;
        Listener* other;
        void fire(int) {
            // Both changes happen while the event is walking its subscribers. Neither may disturb
            // that walk: x.a must still run in raise 1, and y.b must wait until raise 2.
            e->add(other, &Listener::b);
            e->remove(this, &Mutator::fire);
        }
    } m;
    m.e = &e;
    m.other = &y;
    e.add(&m, &Mutator::fire);
    e.add(&x, &Listener::a);
    e.raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"x.a1"}));
    e.raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"x.a1", "x.a2", "y.b2"}));
}

TEST_F(EventRules, GoneTargetsAreSkipped) {
    Event<> e;
    auto plain = std::make_shared<Plain>();
    plain->calls = &calls;
    e.add(plain, &Plain::hit);
    {
        Listener gone;
        gone.calls = &calls;
        gone.name = "gone";
        Event<int> inner;
        inner.add(&gone, &Listener::a);
    }
    auto* temp = new Listener;
    temp->calls = &calls;
    temp->name = "temp";
    Event<int> ints;
    ints.add(temp, &Listener::a);
    // The subscription outlives its target here, and the raise that follows must not call into
    // freed memory.
    delete temp;
    ints.raise(3);
    e.raise();
    // This drops the last owner. The event does not keep the target alive, so the second raise
    // adds nothing and "plain" is listed once.
    plain.reset();
    e.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"plain"}));
}

} // namespace
} // namespace bt
