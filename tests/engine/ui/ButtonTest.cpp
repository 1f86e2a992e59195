/*
 * Checks that a press and release on a button runs the calls wired to it in its template, and that
 * bad wiring, lost targets and covered buttons are reported. Each test starts from the same
 * instantiated menu, where probe components on the menu and on its start button record what they
 * were called with. Pointer events, scripted clicks and a direct click() all end in those records,
 * which the tests compare with the wiring. The probe type has to be registered before the menu is
 * instantiated, because templates refer to components and operations by name.
 */
#include <gtest/gtest.h>

#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace bt {
namespace {

struct MenuProbe : Behaviour {
    // Holds the calls in order of arrival, arguments included, for this one probe; the order
    // between two probes cannot be read from it.
    std::vector<std::string> calls;
    void Pick(int n) { calls.push_back("Pick " + std::to_string(n)); }
    void Ping() { calls.push_back("Ping"); }
    void Say(std::string s) { calls.push_back("Say " + s); }
    // Throws without recording anything, so a test sees it through the log.
    void Fail() { throw std::runtime_error("broken handler"); }
};

class Buttons : public test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        registry()
            .add<MenuProbe, Behaviour>("MenuProbe")
            .op("Pick", &MenuProbe::Pick)
            .op("Ping", &MenuProbe::Ping)
            .op("Say", &MenuProbe::Say)
            .op("Fail", &MenuProbe::Fail);
        menu = instantiate("ui/Menu", canvasObject);
        start = menu->find("Start");
        button = start->getComponent<Button>();
        // This is frame 1; the input script test counts its frame numbers from here.
        frames(1);
    }
    MenuProbe& menuProbe() { return *menu->getComponent<MenuProbe>(); }
    MenuProbe& startProbe() { return *start->getComponent<MenuProbe>(); }
    // Both events are queued before the frame runs, so one frame handles the whole gesture.
    void pressAndRelease(Vec2 down, Vec2 up) {
        push(InputEvent::Type::Down, down);
        push(InputEvent::Type::Up, up);
        frames(1);
    }
    // Splices `calls` as raw JSON into a one-button template and returns the parser's message. If
    // parsing succeeds the result is "no error", which contains none of the expected fragments, so
    // the test fails visibly.
    std::string templateError(const std::string& calls) {
        try {
            templates().parse(R"({"name": "B", "components": [{"type": "Button", "fields": {"calls": )" + calls + "}}]}",
                              "Broken.json");
        } catch (const TemplateError& e) {
            return e.what();
        }
        return "no error";
    }
    SceneObject* menu = nullptr;
    SceneObject* start = nullptr;
    Button* button = nullptr;
};

TEST_F(Buttons, ClickCallsTheWiredOperationsInOrder) {
    // The button is 300 x 120 at the bottom centre, 100 up: (210..510, 100..220). The label on it
    // does not catch the pointer, so the press lands on the button's image.
    pressAndRelease({360, 160}, {400, 200});
    EXPECT_EQ(menuProbe().calls, (std::vector<std::string>{"Pick 3", "Say go"}));
    EXPECT_EQ(startProbe().calls, (std::vector<std::string>{"Ping"}));
    // The two probes keep separate records, so this list is what shows Ping wired between Pick and
    // Say.
    EXPECT_EQ(button->callLabels(), (std::vector<std::string>{"MenuProbe.Pick", "MenuProbe.Ping", "MenuProbe.Say"}));
}

TEST_F(Buttons, NoClickWhenReleasedElsewhereOrNotInteractable) {
    pressAndRelease({360, 160}, {360, 600}); // dragged off before release
    pressAndRelease({360, 600}, {360, 160}); // pressed elsewhere, released on it
    button->interactable = false;
    // A complete press and release on the button, so only the interactable flag can hold the click
    // back.
    pressAndRelease({360, 160}, {360, 160});
    EXPECT_TRUE(menuProbe().calls.empty());
    EXPECT_TRUE(startProbe().calls.empty());
    // A label that catches the pointer passes the press up to the button.
    button->interactable = true;
    start->find("Label")->getComponent<Text>()->raycastTarget = true;
    pressAndRelease({360, 160}, {360, 160});
    EXPECT_EQ(startProbe().calls, (std::vector<std::string>{"Ping"}));
}

TEST_F(Buttons, FailingOrMissingTargetSkipsOnlyThatCall) {
    // The throwing call goes first, so the records of the wired calls prove that the button
    // carried on after it.
    button->calls.insert(button->calls.begin(), ButtonCall{Ref<SceneObject>(menu), false, "MenuProbe", "Fail", {}});
    // Ping loses its target while the button object lives on; the calls on the menu's probe are
    // unaffected.
    scene().destroy(start->getComponent<MenuProbe>());
    frames(1);
    int raised = 0;
    button->onClick.add([&] { ++raised; });
    button->click();
    EXPECT_TRUE(logged(log::Level::Error, "broken handler"));
    EXPECT_TRUE(logged(log::Level::Warning, "has no MenuProbe"));
    EXPECT_EQ(menuProbe().calls, (std::vector<std::string>{"Pick 3", "Say go"}));
    // Listeners added in code still run, once, although one call threw and another had no target.
    EXPECT_EQ(raised, 1);
}

TEST_F(Buttons, BrokenWiringIsReportedWhenTheTemplateIsRead) {
    struct Case {
        const char* calls;
        const char* error;
    };
    // The number after calls/ is the call and the next one its element: 0 target, 1 component
    // type, 2 operation, 3 argument. So calls/0/2 points at "Pack". A call with too few elements
    // is reported as a whole, without an element index.
    const Case cases[] = {
        {R"([[null, "Nothing", "Pick"]])", "/components/0/fields/calls/0/1: unknown component type \"Nothing\""},
        {R"([[null, "MenuProbe", "Pack"]])", "/components/0/fields/calls/0/2: MenuProbe has no operation \"Pack\""},
        {R"([[null, "MenuProbe", "Pick", "three"]])", "/components/0/fields/calls/0/3: MenuProbe.Pick takes an integer"},
        {R"([[null, "MenuProbe"]])", "/components/0/fields/calls/0: a button call is"},
        {R"([[{"ref": "nobody"}, "MenuProbe", "Ping"]])", "no object with id \"nobody\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls);
        const std::string error = templateError(c.calls);
        EXPECT_NE(error.find("Broken.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(Buttons, InputScriptClickByPathRunsTheButton) {
    std::string error;
    auto script = parseInputScript(R"({"frame": 5, "type": "click", "target": "UI/Menu/Start"}
{"frame": 6, "type": "click", "target": "UI/Menu/Missing"}
)",
                                   error);
    ASSERT_TRUE(script) << error;
    engine->input().schedule(*script);
    frames(3); // frames 2 to 4
    EXPECT_TRUE(menuProbe().calls.empty());
    // Frames 5 and 6: the first click runs the button, and the second only logs its unknown path.
    frames(2);
    EXPECT_EQ(menuProbe().calls, (std::vector<std::string>{"Pick 3", "Say go"}));
    EXPECT_TRUE(logged(log::Level::Error, "UI/Menu/Missing"));
}

TEST_F(Buttons, ClickByPathOnACoveredButtonSaysWhatItReached) {
    // A click by path still goes through what lies under the pointer, so an image on top keeps it
    // from the button.
    Image& cover = image("Cover", nullptr, {0.5f, 0}, {400, 400});
    cover.object().addComponent<MenuProbe>(); // no pointer handler: the press goes nowhere
    InputEvent click;
    click.type = InputEvent::Type::Click;
    click.target = "UI/Menu/Start";
    engine->input().push(click);
    frames(1);
    EXPECT_TRUE(menuProbe().calls.empty());
    EXPECT_TRUE(logged(log::Level::Warning, "reached nothing"));
}

} // namespace
} // namespace bt
