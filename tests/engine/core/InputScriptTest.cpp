/*
 * Checks the input script, a text with one JSON object per line, and the InputQueue that plays its
 * events back. parseInputScript returns the events or nothing, with a reason that names the line,
 * and formatInputScript turns events back into text. The queue takes events through schedule and
 * hands them out through take, which also updates the key state that keyPressed and keyHeld
 * report.
 */
#include <gtest/gtest.h>

#include "engine/core/Input.h"

namespace bt {
namespace {

TEST(InputScript, ParsesEveryKindAndRoundTrips) {
    const std::string text =
        "{\"frame\":150,\"type\":\"down\",\"x\":360,\"y\":640}\n"
        "\n"
        "{\"frame\":151,\"type\":\"move\",\"x\":380.5,\"y\":640}\n"
        "{\"frame\":152,\"type\":\"up\",\"x\":380,\"y\":641}\n"
        "{\"frame\":10,\"type\":\"click\",\"target\":\"Main/UI/Game/Start\"}\n"
        "{\"frame\":10,\"type\":\"key\",\"key\":\"Right\",\"down\":false}\n"
        "{\"frame\":11,\"type\":\"click\",\"target\":\"Main/UI/Skin/Close\",\"optional\":true}\n";
    std::string error;
    auto events = parseInputScript(text, error);
    ASSERT_TRUE(events) << error;
    // Seven lines of text give six events, because the blank one makes none.
    ASSERT_EQ(events->size(), 6u);
    EXPECT_FALSE((*events)[3].optional);
    EXPECT_TRUE((*events)[5].optional);
    EXPECT_EQ((*events)[1].position, Vec2(380.5f, 640));
    EXPECT_EQ((*events)[3].target, "Main/UI/Game/Start");
    EXPECT_FALSE((*events)[4].down);
    EXPECT_EQ((*events)[0].line, 1);
    EXPECT_EQ((*events)[1].line, 3); // blank lines count
    // The first text has its own spacing and key order, so the round trip compares two formatted
    // texts and not the original.
    auto again = parseInputScript(formatInputScript(*events), error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(formatInputScript(*again), formatInputScript(*events));
}

TEST(InputScript, NamesTheBadLine) {
    // Each fragment is searched for inside the message, so it need not be the whole text. Errors
    // in the JSON text itself also name a column: the x value 1e400 starts at column 30, and the
    // 257th bracket is the first one beyond 256 levels. The value 1e39 passes that check because a
    // double holds it, but it is beyond a float's range of about 3.4e38, so it is refused later
    // and without a column.
    const struct {
        std::string line2;
        const char* fragment;
    } cases[] = {
        {"not json", "line 2: not a JSON object"},
        {"{\"type\":\"down\",\"x\":1,\"y\":1}", "line 2: \"frame\""},
        {"{\"frame\":-1,\"type\":\"up\",\"x\":1,\"y\":1}", "line 2: \"frame\""},
        {"{\"frame\":1,\"type\":\"tap\"}", "line 2: unknown type \"tap\""},
        {"{\"frame\":1,\"type\":\"down\",\"x\":1}", "line 2: \"down\" needs numbers"},
        {"{\"frame\":1,\"type\":\"click\"}", "line 2: \"click\" needs a \"target\""},
        // These aborted the game with an uncaught exception.
        {"{\"frame\":1,\"type\":\"key\",\"key\":\"Left\",\"down\":\"yes\"}", "line 2: \"down\" must be true or false"},
        {"{\"frame\":1,\"type\":\"key\",\"key\":\"Left\",\"down\":null}", "line 2: \"down\" must be true or false"},
        {"{\"frame\":1,\"type\":\"down\",\"x\":1e400,\"y\":1}", "line 2, column 30: the number 1e400 is too large"},
        {"{\"frame\":1e400,\"type\":\"down\",\"x\":1,\"y\":1}", "line 2, column 10: the number 1e400"},
        {"{\"frame\":1,\"type\":\"down\",\"x\":1e39,\"y\":1}", "line 2: \"down\" needs numbers"},
        {"{\"frame\":18446744073709551615,\"type\":\"up\",\"x\":1,\"y\":1}", "line 2: \"frame\" is too large"},
        {"{\"frame\":1.5,\"type\":\"up\",\"x\":1,\"y\":1}", "line 2: \"frame\" must be a whole number"},
        // A misspelt key would otherwise be ignored without a word.
        {"{\"frame\":1,\"type\":\"down\",\"x\":1,\"y\":1,\"z\":2}", "line 2: unknown key \"z\" for \"down\""},
        {"{\"frame\":1,\"type\":\"click\",\"target\":\"A\",\"x\":2}", "line 2: unknown key \"x\" for \"click\""},
        {"{\"frame\":1,\"type\":\"key\",\"kye\":\"Left\"}", "line 2: unknown key \"kye\""},
        {"{\"frame\":1,\"type\":\"click\",\"target\":\"A\",\"optional\":1}", "line 2: \"optional\" must be true or false"},
        {std::string(300, '['),
         "line 2, column 257: nested deeper"},
        // A key the game has no name for would be held down for nothing.
        {"{\"frame\":1,\"type\":\"key\",\"key\":\"NotAKey\"}", "line 2: unknown key name \"NotAKey\""},
        {"{\"frame\":1,\"type\":\"key\",\"key\":\"left\"}", "line 2: unknown key name \"left\""},
        {"{\"frame\":1,\"type\":\"key\",\"key\":\"a\"}", "line 2: unknown key name \"a\""},
        // The parser would keep the last of two without a word.
        {"{\"frame\":1,\"type\":\"down\",\"x\":1,\"x\":900,\"y\":1}", "line 2: the key \"x\" is given twice"},
        {"{\"frame\":1,\"frame\":1,\"type\":\"up\",\"x\":1,\"y\":1}", "line 2: the key \"frame\" is given twice"},
    };
    for (const auto& c : cases) {
        std::string error;
        // A valid first line comes before the bad one, so the reported number must be 2 and cannot
        // be a constant 1. It also shows that one bad line refuses the whole script.
        const std::string text = std::string("{\"frame\":1,\"type\":\"down\",\"x\":1,\"y\":1}\n") + c.line2 + "\n";
        EXPECT_FALSE(parseInputScript(text, error)) << c.line2;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

TEST(InputScript, TakesTheKeyNamesTheWindowGives) {
    // Names are case-sensitive: "A" and "Left" pass here, while "a" and "left" are refused above.
    // The last name is one letter in two UTF-8 bytes.
    for (const char* name : {"Left", "Right", "A", "D", "Escape", "Space", "Return", "Keypad 4", "Left Shift", "F11",
                             "PadLeft", "PadRight", "1", "/", "\xC3\x96" /* a layout's own letter */}) {
        std::string error;
        const std::string line = std::string("{\"frame\":1,\"type\":\"key\",\"key\":\"") + name + "\"}\n";
        EXPECT_TRUE(parseInputScript(line, error)) << error;
    }
}

TEST(InputQueue, ScriptedEventsWaitForTheirFrameAndKeysAreHeld) {
    InputQueue q;
    InputEvent late;
    late.frame = 5;
    late.type = InputEvent::Type::Key;
    late.key = "Left";
    // The copy keeps the Key type. Neither event sets down, and the held check below shows that it
    // defaults to a press.
    InputEvent early = late;
    early.frame = 2;
    early.key = "Right";
    // The later event is given first on purpose: the queue must go by frame and not by the order
    // of the list.
    q.schedule({late, early});
    EXPECT_TRUE(q.take(1).empty());
    auto at2 = q.take(2);
    ASSERT_EQ(at2.size(), 1u);
    EXPECT_EQ(at2[0].key, "Right");
    EXPECT_TRUE(q.keyHeld("Right"));
    EXPECT_FALSE(q.keyHeld("Left"));
    // The event is for frame 5 but frame 9 is the next one taken. Events whose frame was skipped
    // are handed out late, not lost.
    EXPECT_EQ(q.take(9).size(), 1u);
    EXPECT_TRUE(q.empty());
}

// Escape is a one-shot key: it counts as pressed in the frame its press is taken, even when
// released in that same frame, and no longer in the next one.
TEST(InputQueue, APressCountsInTheFrameItIsTakenOnly) {
    InputQueue q;
    auto key = [](std::int64_t frame, bool down) {
        InputEvent e;
        e.type = InputEvent::Type::Key;
        e.key = "Escape";
        e.frame = frame;
        e.down = down;
        return e;
    };
    // The first press and its release share frame 3, while the press in frame 6 is never released.
    q.schedule({key(3, true), key(3, false), key(6, true)});
    const struct {
        std::int64_t frame;
        bool pressed;
        bool held;
    } frames[] = {{2, false, false}, {3, true, false}, {4, false, false}, {6, true, true}, {7, false, true}};
    for (const auto& f : frames) {
        q.take(f.frame);
        // The second take finds no new events and must not clear the press, or whoever asks after
        // it would miss the key.
        q.take(f.frame); // the engine takes again after the UI: the same frame
        EXPECT_EQ(q.keyPressed("Escape"), f.pressed) << "frame " << f.frame;
        EXPECT_EQ(q.keyHeld("Escape"), f.held) << "frame " << f.frame;
    }
}

} // namespace
} // namespace bt
