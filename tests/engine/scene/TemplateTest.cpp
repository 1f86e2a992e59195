/*
 * Tests reading templates from JSON and making scene objects of them. SetUp registers Probe and
 * Spawner, and templates name these types and their fields. parse and get read and check a
 * template, throwing TemplateError with the file and the place of the fault; instantiate builds
 * the objects, sets fields and references, and lets active ones wake. Several tests write their
 * own files under dataDir and add that directory as a resource overlay. Others cover the limits:
 * nesting depth, file size, and templates that come back to themselves at run time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Registry.h"
#include "engine/scene/Template.h"
#include "tests/support/EngineFixture.h"

namespace bt {
namespace {

// Registered in SetUp under the same names and numbers; a template may give the name, and an
// unknown one is refused with the list of names.
enum class ProbeMode { Slow, Fast };

// A table row of the kind a glyph table or a drop table holds.
struct ProbeRow {
    char16_t key = 0;
    TemplateRef Prefab;
    int Weight = 1;
    std::vector<int> Steps;
};

} // namespace

// A specialisation has to stand in the namespace of its primary template, so the unnamed namespace
// is closed here and opened again below. It also has to come before the first use of the record,
// which is the Rows field registered in SetUp.
template <>
struct RecordFields<ProbeRow> {
    static constexpr const char* name = "ProbeRow";
    static auto fields() {
        return std::tuple{recordField("key", &ProbeRow::key), recordField("Prefab", &ProbeRow::Prefab),
                          recordField("Weight", &ProbeRow::Weight), recordField("Steps", &ProbeRow::Steps)};
    }
};

namespace {

struct Probe : Behaviour {
    int Count = 0;
    float Speed = 0;
    bool Flag = false;
    std::string Label;
    Vec3 Offset{0, 0, 0};
    Color Tint;
    ProbeMode Mode = ProbeMode::Slow;
    std::vector<int> Counts;
    Ref<SceneObject> Target;
    Ref<Probe> Peer;
    TemplateRef Prefab;
    std::vector<ProbeRow> Rows;
    // Not registered, so no template can set it. It is false while awake has not run, and also
    // when awake finds both Count and Speed zero.
    bool awokeWithFields = false;
    void awake() override { awokeWithFields = Count != 0 || Speed != 0; }
};

// Instantiates `Prefab` under its object (or as a root) at start, or while it wakes.
struct Spawner : Behaviour {
    TemplateRef Prefab;
    // Chooses the one callback that spawns: awake, during the making of the object's own template,
    // or start, once a frame runs.
    bool AtAwake = false;
    bool AsRoot = false;
    void awake() override {
        if (AtAwake) spawn();
    }
    void start() override {
        if (!AtAwake) spawn();
    }
    void spawn() { instantiate(Prefab.path, AsRoot ? nullptr : &object()); }
};

class Templates : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registry().addEnum<ProbeMode>({{"Slow", 0}, {"Fast", 1}});
        registry()
            .add<Probe, Behaviour>("Probe")
            .field("Count", &Probe::Count)
            .field("Speed", &Probe::Speed)
            .field("Flag", &Probe::Flag)
            .field("Label", &Probe::Label)
            .field("Offset", &Probe::Offset)
            .field("Tint", &Probe::Tint)
            .field("Mode", &Probe::Mode)
            .field("Counts", &Probe::Counts)
            .field("Target", &Probe::Target)
            .field("Peer", &Probe::Peer)
            .field("Prefab", &Probe::Prefab)
            .field("Rows", &Probe::Rows);
        registry()
            .add<Spawner, Behaviour>("Spawner")
            .field("Prefab", &Spawner::Prefab)
            .field("AtAwake", &Spawner::AtAwake)
            .field("AsRoot", &Spawner::AsRoot)
            .op("spawn", &Spawner::spawn);
    }
    // Only parses, so the fault must be found before any object is made. The text returned for a
    // template without fault matches none of the expected messages, so such a case fails; an
    // exception of another type leaves the function and fails the test.
    std::string errorOf(const std::string& json) {
        try {
            templates().parse(json, "broken.json");
        } catch (const TemplateError& e) {
            return e.what();
        }
        return "no error";
    }
};

TEST_F(Templates, FieldsAreSetBeforeAwakeAndReferencesResolve) {
    SceneObject* parent = scene().createObject("Level");
    SceneObject* track = instantiate("scene/Track", parent);
    ASSERT_NE(track, nullptr);
    auto* p = track->getComponent<Probe>();
    EXPECT_TRUE(p->awokeWithFields);
    EXPECT_FLOAT_EQ(p->Speed, 2.5f);
    EXPECT_TRUE(p->Flag);
    EXPECT_EQ(p->Offset, Vec3(1, 2, 3));
    // An alpha of 128 out of 255, about 0.502: colours are held as fractions from 0 to 1.
    EXPECT_NEAR(p->Tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(p->Mode, ProbeMode::Fast);
    EXPECT_EQ(p->Counts, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p->Prefab.path, "scene/Gate");
    SceneObject* left = track->find("LeftGate");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(p->Peer.get(), left->getComponent<Probe>());
    // Inside the nested gate, its own ids resolve to its own objects.
    EXPECT_EQ(left->getComponent<Probe>()->Target.get(), left->find("Label"));
    EXPECT_EQ(track->parent(), parent);
}

TEST_F(Templates, NestedOverridesReplaceTheNestedValues) {
    SceneObject* track = instantiate("scene/Track");
    SceneObject* left = track->find("LeftGate");
    SceneObject* right = track->find("RightGate");
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->getComponent<Probe>()->Count, 1);
    EXPECT_EQ(left->getComponent<Probe>()->Label, "+1");
    EXPECT_EQ(right->getComponent<Probe>()->Count, 5);
    EXPECT_EQ(right->getComponent<Probe>()->Label, "x2");
    EXPECT_EQ(right->find("Label")->getComponent<Probe>()->Count, 9);
    EXPECT_EQ(left->find("Label")->getComponent<Probe>()->Count, 7);
    EXPECT_TRUE(approxEqual(right->find("Label")->transform().position(), {2, 3, 10}));
    EXPECT_TRUE(approxEqual(left->transform().position(), {-2, 0, 10}));
    // The right gate is inactive, yet its fields are set: Count is 5, which would have made the
    // flag true had awake run.
    EXPECT_FALSE(right->activeInHierarchy());
    EXPECT_FALSE(right->getComponent<Probe>()->awokeWithFields); // inactive: not awake yet
}

TEST_F(Templates, BrokenTemplatesNameTheFileThePlaceAndTheFault) {
    // Each message is a part of the expected text. A place is written as a path of keys and array
    // indices from the root, so /children/0/components/0 is the first component of the first
    // child.
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {"{\"name\": \"A\", ", "broken.json: not valid JSON"},
        {"[1, 2]", "broken.json: /: a template must be a JSON object"},
        {R"({"name":"A","components":[{"type":"Nope"}]})", "broken.json: /components/0/type: unknown component type \"Nope\""},
        {R"({"name":"A","components":[{"type":"Probe","fields":{"Cnt":1}}]})",
         "broken.json: /components/0/fields/Cnt: unknown field \"Cnt\" of Probe"},
        {R"({"name":"A","components":[{"type":"Probe","fields":{"Count":"one"}}]})",
         "broken.json: /components/0/fields/Count: expected an integer, got a string"},
        {R"({"name":"A","components":[{"type":"Probe","fields":{"Offset":[1,2]}}]})",
         "broken.json: /components/0/fields/Offset: expected an array of 3 numbers"},
        {R"({"name":"A","components":[{"type":"Probe","fields":{"Counts":[1,"x"]}}]})",
         "broken.json: /components/0/fields/Counts/1: expected an integer"},
        {R"({"name":"A","children":[{"name":"B","components":[{"type":"Probe","fields":{"Target":{"ref":"ghost"}}}]}]})",
         "broken.json: /children/0/components/0/fields/Target: no object with id \"ghost\""},
        {R"({"name":"A","components":[{"type":"Probe","fields":{"Mode":"Medium"}}]})",
         "unknown value \"Medium\" (one of: Slow, Fast)"},
        {R"({"name":"A","children":[{"template":"scene/Nowhere"}]})", "/children/0/template: no template \"scene/Nowhere\""},
        {R"({"name":"A","children":[{"template":"../etc/passwd"}]})", "/children/0/template: refused path"},
        {R"({"name":"A","children":[{"template":"scene/Gate","overrides":[{"path":"Nope"}]}]})",
         "/children/0/overrides/0/path: no object \"Nope\" in template \"scene/Gate\""},
        {R"({"name":"A","layer":40})", "broken.json: /layer: expected a layer from 0 to 31"},
        {R"({"name":"A","colour":1})", "broken.json: /colour: unknown key \"colour\""},
        // Numbers beyond their field: the JSON library's own message named neither file nor place.
        {R"({"name":"A","components":[{"type":"Probe","fields":{"Speed":1e999}}]})",
         "broken.json: line 1, column 61: the number 1e999 is too large"},
        {R"({"name":"A","position":[0,1e39,0]})", "broken.json: /position/1: the number 1e+39 is out of range for a float"},
        {R"({"name":"A","components":[{"type":"Probe","fields":{"Offset":[0,0,-1e39]}}]})",
         "broken.json: /components/0/fields/Offset/2: the number -1e+39 is out of range for a float"},
        {R"({"name":"A","components":[{"type":"Probe","fields":{"Count":4294967297}}]})",
         "/components/0/fields/Count: the number 4294967297 is out of range for an integer"},
        {R"({"name":"A","components":[{"type":"Probe","fields":{"Count":1e300}}]})",
         "/components/0/fields/Count: the number 1e+300 is out of range for an integer"},
        {R"({"name":"A","layer":4294967297})", "broken.json: /layer: expected a layer from 0 to 31"},
        {R"({"name":"A","components":[{"type":"Probe","fields":{"Mode":4294967296}}]})",
         "/components/0/fields/Mode: the number 4294967296 is out of range"},
    };
    // The large integers would look valid if cut to 32 bits: 4294967297 would become 1, and
    // 4294967296 would become 0, which is Slow. 1e39 fits a double but not a float, while 1e999
    // fits neither, so it fails while the text is read and is reported by line and column.
    for (const auto& c : cases) {
        const std::string error = errorOf(c.json);
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error << "\nwanted: " << c.message;
    }
}

TEST_F(Templates, ATableOfRecordsIsReadByKeyWithDefaultsForAbsentKeys) {
    // The second row gives its keys in another order and the third gives none; a row's members
    // keep their initial values where a key is absent.
    auto tpl = templates().parse(R"({"name":"A","components":[{"type":"Probe","fields":{"Rows":[
        {"key":"+","Prefab":"scene/Gate","Weight":3,"Steps":[1,2]},
        {"Prefab":"scene/Track","key":"中"},
        {}
    ]}}]})",
                                 "rows.json");
    SceneObject* o = instantiate(*tpl);
    const auto& rows = o->getComponent<Probe>()->Rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].key, u'+');
    EXPECT_EQ(rows[0].Prefab.path, "scene/Gate");
    EXPECT_EQ(rows[0].Weight, 3);
    EXPECT_EQ(rows[0].Steps, (std::vector<int>{1, 2}));
    EXPECT_EQ(rows[1].key, u'中'); // one 16-bit unit from three UTF-8 bytes
    EXPECT_EQ(rows[1].Weight, 1);
    EXPECT_EQ(rows[2].key, 0);
    EXPECT_TRUE(rows[2].Prefab.empty());
}

TEST_F(Templates, BrokenRecordsNameTheKeyInsideTheRow) {
    const struct {
        const char* rows;
        const char* message;
    } cases[] = {
        {R"([{"key":"1","Weight":"heavy"}])", "broken.json: /components/0/fields/Rows/0/Weight: expected an integer, got a string"},
        {R"([{"key":"1"},{"key":"12"}])", "broken.json: /components/0/fields/Rows/1/key: expected a single character, got \"12\""},
        {R"([{"key":""}])", "/Rows/0/key: expected a single character, got \"\""},
        {R"([{"key":"😀"}])", "/Rows/0/key: expected a single character"}, // two 16-bit units
        {R"([{"key":"1","Prefab":"../x"}])", "/Rows/0/Prefab: refused path \"../x\""},
        {R"([{"key":"1","Steps":[1,"two"]}])", "/components/0/fields/Rows/0/Steps/1: expected an integer"},
        {R"([{"key":"1","Prefb":"scene/Gate"}])",
         "/components/0/fields/Rows/0/Prefb: unknown key \"Prefb\" of ProbeRow (one of: key, Prefab, Weight, Steps)"},
        {R"([["1","scene/Gate"]])", "/components/0/fields/Rows/0: expected a ProbeRow record (an object), got an array"},
        {R"({"key":"1"})", "/components/0/fields/Rows: expected an array"},
        {R"([{"a/b":1}])", "/Rows/0/a~1b: unknown key \"a/b\""},
    };
    for (const auto& c : cases) {
        // Only the Rows value changes between cases, so each place starts with
        // /components/0/fields/Rows, followed by the row's index and the key. A slash inside a key
        // is written ~1 there, so that a/b is not taken for two steps.
        const std::string json = std::string(R"({"name":"A","components":[{"type":"Probe","fields":{"Rows":)") + c.rows + "}}]}";
        const std::string error = errorOf(json);
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error << "\nwanted: " << c.message;
    }
}

TEST_F(Templates, DeepNestingIsRefusedBeforeParsing) {
    // 30,000 nested children overflowed the parser's stack; a field nested 100,000 deep the
    // JSON reader's.
    std::string children = R"({"name":"A")";
    // Opened and closed the same number of times, so the text is valid JSON and its depth is the
    // only thing to refuse.
    for (int i = 0; i < 30000; ++i) children += R"(,"children":[{"name":"A")";
    for (int i = 0; i < 30000; ++i) children += "}]";
    children += "}";
    // A line and column instead of a path show that the depth is found in the text, before there
    // is a document to walk.
    EXPECT_NE(errorOf(children).find("broken.json: line 1, column "), std::string::npos) << errorOf(children).substr(0, 200);
    EXPECT_NE(errorOf(children).find("nested deeper than 256 levels"), std::string::npos);
    // The brackets sit in a field's value, where a limit on nested children alone would not see
    // them.
    const std::string field = R"({"name":"A","components":[{"type":"Probe","fields":{"Counts":)" + std::string(100000, '[') +
                              std::string(100000, ']') + "}}]}";
    EXPECT_NE(errorOf(field).find("nested deeper than 256 levels"), std::string::npos);
}

// `files` templates in a chain: each nests its objects `levels` deep and its deepest object is an
// instance of the next (the last `lastLevels` deep, plainly). The instance is files * (levels - 1)
// + lastLevels levels deep.
void writeChain(const std::filesystem::path& root, const std::string& name, int files, int levels, int lastLevels) {
    std::filesystem::create_directories(root / "chain");
    for (int f = 0; f < files; ++f) {
        // Each file but the last adds levels - 1 to the depth, because its deepest object is the
        // root of the next file. Five files of 52 give 4 * 51 + 52 = 256.
        const bool last = f == files - 1;
        const int depth = last ? lastLevels : levels;
        std::string text;
        for (int l = 1; l < depth; ++l) text += R"({"name":"L","children":[)";
        text += last ? std::string(R"({"name":"End"})") : R"({"template":"chain/)" + name + std::to_string(f + 1) + "\"}";
        for (int l = 1; l < depth; ++l) text += "]}";
        std::ofstream(root / "chain" / (name + std::to_string(f) + ".json")) << text;
    }
}

TEST_F(Templates, ChainsOfNestedTemplatesAreBoundedAsAWholeNamingTheirStart) {
    const auto root = dataDir / "chains";
    resources().addOverlay(root);
    writeChain(root, "Long", 300, 120, 120);    // 35,701 levels: the stack overflowed
    writeChain(root, "Many", 10000, 2, 1);      // 10,001 files of one child each
    writeChain(root, "Edge", 5, 52, 52);        // 256: as deep as allowed
    writeChain(root, "Over", 5, 52, 53);        // 257
    // Each start is refused for the depth of the whole chain, though no single file nests deeper
    // than 120 levels.
    for (const char* start : {"chain/Long0", "chain/Many0", "chain/Over0"}) {
        SCOPED_TRACE(start);
        try {
            templates().get(start);
            ADD_FAILURE() << "the chain was read";
        } catch (const TemplateError& e) {
            const std::string what = e.what();
            // rfind with position 0 matches only at the start, so the message has to begin with
            // the template that was asked for, not one further down the chain.
            EXPECT_EQ(what.rfind("template \"" + std::string(start) + "\": its objects nest more than 256 levels deep", 0), 0u)
                << what;
        }
    }
    // As deep as allowed: read, made and destroyed (walks of the scene recurse per level too).
    SceneObject* edge = instantiate("chain/Edge0");
    int depth = 1;
    for (SceneObject* o = edge; o->childCount(); o = o->child(0)) ++depth;
    EXPECT_EQ(depth, 256);
    scene().destroy(edge);
    frames(1);
    // A read chain is remembered with its depth: one more level above it is refused too.
    EXPECT_NE(errorOf(R"({"name":"Top","children":[{"template":"chain/Edge0"}]})").find("template \"broken.json\": its objects nest more than 256"),
              std::string::npos);
    // Edge1 starts one file later and is 3 * 51 + 52 = 205 levels deep; the refusals above must
    // not keep it from being read.
    EXPECT_NO_THROW(templates().get("chain/Edge1"));
}

TEST_F(Templates, ATemplateFileTooLargeIsRefusedBeforeItIsRead) {
    const auto root = dataDir / "large";
    std::filesystem::create_directories(root / "levels");
    {
        std::ofstream(root / "levels" / "Huge.json") << R"({"name":"Huge"})";
    }
    // 20 * 2^30 is 21474836480 bytes, the number in the message. The ull suffix is needed, as the
    // shift would overflow a 32-bit int.
    std::filesystem::resize_file(root / "levels" / "Huge.json", 20ull << 30); // sparse: takes no disk
    resources().addOverlay(root);
    try {
        templates().get("levels/Huge");
        ADD_FAILURE() << "a 20 GB template was read";
    } catch (const TemplateError& e) {
        EXPECT_NE(std::string(e.what()).find("Huge.json: 21474836480 bytes; a template has at most 64 MB"), std::string::npos)
            << e.what();
    }
}

TEST_F(Templates, AnInstanceThatComesBackToItselfAtRunTimeIsRefusedNamingTheChain) {
    // A level holding the scene that builds the level: at start the level is built again
    // inside itself, without end, unless refused.
    SceneObject* main = instantiate("scene/cycle/Main");
    frames(5);
    EXPECT_TRUE(logged(log::Level::Error, "template \"scene/cycle/Level\" comes back to itself through instances made at "
                                          "run time: scene/cycle/Main > scene/cycle/Level > scene/cycle/Main > scene/cycle/Level"));
    // One full round is allowed: Level is made inside Main, and the Main inside it comes with it.
    // The next Level would be the second in the chain, so the inner Levels stays empty.
    ASSERT_NE(main->find("Levels/Level/Main/Levels"), nullptr);
    EXPECT_EQ(main->find("Levels/Level/Main/Levels")->childCount(), 0u);
    EXPECT_EQ(templateChain(*main->find("Levels/Level/Main")), (std::vector<std::string>{"scene/cycle/Main", "scene/cycle/Level", "scene/cycle/Main"}));

    // A copy of itself made while it wakes, and two that make each other as new roots.
    const std::size_t objects = scene().objectCount();
    instantiate("scene/cycle/Echo");
    EXPECT_TRUE(logged(log::Level::Error, "\"scene/cycle/Echo\" comes back to itself through instances made at run time: "
                                          "scene/cycle/Echo > scene/cycle/Echo"));
    instantiate("scene/cycle/Ping");
    frames(3);
    // Ping and Pong have no parent that links them, so the chain must follow which instance made
    // which.
    EXPECT_TRUE(logged(log::Level::Error, "scene/cycle/Ping > scene/cycle/Pong > scene/cycle/Ping"));
    // A refused copy must leave nothing behind, or the count would be higher.
    EXPECT_EQ(scene().objectCount(), objects + 3); // Echo, Ping, Pong
}

TEST_F(Templates, TheSameTemplateMayBeMadeAgainBesideItself) {
    // A level rebuilt by its manager, effects made again and again: not a cycle.
    SceneObject* holder = scene().createObject("Holder");
    auto* spawner = holder->addComponent<Spawner>();
    spawner->Prefab.path = "scene/cycle/Plain";
    frames(1);
    // Three copies in three ways: from start, by a plain call outside callbacks, and by guarded,
    // which runs the call in the name of spawner.
    spawner->spawn();
    Scene::guarded("a test call", spawner, [&] { spawner->spawn(); });
    EXPECT_EQ(holder->childCount(), 3u);
    // Has to be checked here, as the last step of this test logs this very error.
    EXPECT_FALSE(logged(log::Level::Error, "comes back"));
    SceneObject* plain = holder->child(0);
    auto* again = plain->addComponent<Spawner>();
    again->Prefab.path = "scene/cycle/Plain";
    // A new root made by a behaviour inside a Plain is a Plain made from a Plain.
    again->AsRoot = true;
    // The new root has no parent, so only the behaviour named to guarded ties it to Plain. The
    // refusal ends up in the log and does not leave guarded.
    Scene::guarded("a test call", again, [&] { again->spawn(); });
    EXPECT_TRUE(logged(log::Level::Error, "scene/cycle/Plain > scene/cycle/Plain"));
}

TEST_F(Templates, AMissingTemplateIsNullAndInstantiateThrows) {
    // get returns null for a missing template, whereas instantiate throws; a path with .. is
    // refused by get as well, not treated as missing.
    EXPECT_EQ(templates().get("scene/Missing"), nullptr);
    EXPECT_THROW(instantiate("scene/Missing"), TemplateError);
    EXPECT_THROW(templates().get("../scene/Gate"), TemplateError);
}

} // namespace
} // namespace bt
