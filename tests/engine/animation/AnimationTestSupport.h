#pragma once
// Shared by the animation tests: an engine with the animation types and the test hooks and
// receivers registered.
#include <string>
#include <vector>

#include "engine/animation/AnimationAssetError.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Resources.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineFixture.h"

namespace bt::test {

// Every hook call, as "enter:State" / "exit:State" with the animator's object name.
struct HookLog {
    static std::vector<std::string>& calls() {
        static std::vector<std::string> c;
        return c;
    }
};

class RecordingHook : public StateHook {
public:
    void onStateEnter(Animator& a) override { HookLog::calls().push_back(a.object().name() + " enter:" + a.currentStateName()); }
    void onStateExit(Animator& a) override { HookLog::calls().push_back(a.object().name() + " exit:" + a.currentStateName()); }
};

// Receives animation events by name; records "Name(arg)".
class EventReceiver : public Behaviour {
public:
    std::vector<std::string> calls;
    void BeginAtk() { calls.push_back("BeginAtk"); }
    void Atk(int param) { calls.push_back("Atk(" + std::to_string(param) + ")"); }
    void AtkEnd() { calls.push_back("AtkEnd"); }
    void Zone(int zone) { calls.push_back("Zone(" + std::to_string(zone) + ")"); }
};
// A second receiver type that only knows Atk.
class OtherReceiver : public Behaviour {
public:
    std::vector<int> hits;
    void Atk(int param) { hits.push_back(param); }
};

// A broken asset file: where its error must point (a JSON pointer) and what it must say.
struct BrokenAsset {
    const char* json;
    const char* where;
    const char* what;
};

// Each case, parsed by `parse(json, "bad.json")`, must throw an AnimationAssetError naming the
// file, the place and the fault.
template <class Parse>
void expectAssetErrors(const std::vector<BrokenAsset>& cases, Parse parse) {
    for (const BrokenAsset& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            parse(c.json, "bad.json");
            ADD_FAILURE() << "accepted";
        } catch (const AnimationAssetError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find(std::string("bad.json: ") + c.where + ": "), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.what), std::string::npos) << msg;
        }
    }
}

class AnimationFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerAnimationTypes();
        registerStateHook<RecordingHook>("RecordingHook");
        registry().add<EventReceiver, Behaviour>("EventReceiver")
            .op("BeginAtk", &EventReceiver::BeginAtk)
            .op("Atk", &EventReceiver::Atk)
            .op("AtkEnd", &EventReceiver::AtkEnd)
            .op("Zone", &EventReceiver::Zone);
        registry().add<OtherReceiver, Behaviour>("OtherReceiver").op("Atk", &OtherReceiver::Atk);
        HookLog::calls().clear();
    }

    template <class T>
    std::shared_ptr<T> asset(const std::string& path) {
        auto a = resources().load<T>(path);
        EXPECT_TRUE(a) << path;
        return a;
    }
};

} // namespace bt::test
