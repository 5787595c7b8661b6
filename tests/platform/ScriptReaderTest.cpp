/*
 * Feeds script text to the reader and checks either the parsed lines or the exact error message.
 * The reader learns about scenes and settings keys only through a context of callbacks, so these
 * tests need no game running. A good text gives one entry per line that holds commands, each with
 * a timing and one or more commands; a single bad line fails the whole text. The last test checks
 * how one assignment gets the type of its value.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/script/Script.h"

namespace tolvan::script {
namespace {

// Answers for a small made-up game: two scenes exist and three keys have a fixed kind. For other
// keys the callback returns nothing, and then the value's own text decides. So "Currency=1.5" is
// refused as a float, while "Laps=3" is simply an int.
ReadContext Context() {
    ReadContext c;
    c.sceneExists = [](const std::string& name) { return name == "CarMenu" || name == "Ovalis"; };
    c.keyKind = [](std::string_view key) -> std::optional<ValueKind> {
        if (key == "Currency") return ValueKind::Int;
        if (key == "AlphaUI") return ValueKind::Float;
        if (key == "PlayerName") return ValueKind::Text;
        return std::nullopt;
    };
    return c;
}

// The name given here is what error messages start with, as in "road.txt:9: ...".
std::optional<Script> ReadText(const std::string& text, std::string& error) { return Read(text, "road.txt", Context(), error); }

TEST(ScriptReader, ReadsEveryCommandWithItsTimingAndArguments) {
    const std::string text =
        "# the menu\n"
        "\n"
        "@5 tap Menu UI/Main Panel/Race Button\n"
        "+2.5 key Escape | key down W | key up LeftShift\n"
        "type \"Menu UI/Top  Bar/Player Name\" \"Ann \\\"Lee\\\"\"\n"
        "set PlayerName=Ann Lee\n"
        "set AlphaUI=1 | set Currency=5\n"
        "wait 2 | wait text Menu UI/Money ~ \"20,000\" 10 | wait log \"CLEARED\" | wait scene Ovalis 20\n"
        "expect key Currency >= 1\n";
    std::string error;
    // >= is no comparison the format has: the last line fails, everything before it reads.
    EXPECT_FALSE(ReadText(text, error));
    EXPECT_EQ(error, "road.txt:9: unknown comparison \">=\"");

    // Cutting at the last "expect" drops only the failing ninth line; the new text takes its
    // place, so the eight lines before it are now proved to read.
    std::optional<Script> s = ReadText(text.substr(0, text.rfind("expect")) + "tap gui \"START\" | quit\n", error);
    ASSERT_TRUE(s) << error;
    // Nine lines of text give seven entries: the comment and the empty line are left out but still
    // counted, which is why the first entry has number 3.
    ASSERT_EQ(s->lines.size(), 7u);
    const Line& tap = s->lines[0];
    EXPECT_EQ(tap.number, 3);
    // The prefix picks the timing: "@5" gives At with 5 seconds, "+2.5" gives After with 2.5, and
    // the "type" line without a prefix gives NextFrame.
    EXPECT_EQ(tap.timing, Timing::At);
    EXPECT_DOUBLE_EQ(tap.seconds, 5);
    EXPECT_EQ(tap.commands[0].op, Op::Tap);
    EXPECT_EQ(tap.commands[0].path, "Menu UI/Main Panel/Race Button");

    const Line& keys = s->lines[1];
    EXPECT_EQ(keys.timing, Timing::After);
    EXPECT_DOUBLE_EQ(keys.seconds, 2.5);
    ASSERT_EQ(keys.commands.size(), 3u);
    // "key" with only a name is a press; "down" and "up" before the name make the two halves of
    // one.
    EXPECT_EQ(keys.commands[0].op, Op::KeyPress);
    EXPECT_EQ(keys.commands[0].key, KeyCode::Escape);
    EXPECT_EQ(keys.commands[1].op, Op::KeyDown);
    EXPECT_EQ(keys.commands[2].op, Op::KeyUp);
    EXPECT_EQ(keys.commands[2].key, KeyCode::LeftShift);

    const Command& type = s->lines[2].commands[0];
    EXPECT_EQ(type.path, "Menu UI/Top  Bar/Player Name") << "a quoted path keeps its blanks";
    EXPECT_EQ(type.text, "Ann \"Lee\"");
    EXPECT_EQ(s->lines[2].timing, Timing::NextFrame);

    EXPECT_EQ(std::get<std::string>(s->lines[3].commands[0].value), "Ann Lee") << "an unquoted value runs to the end";
    // The context says AlphaUI is a float, so its "1" is stored as a float, while the "5" for
    // Currency in the same line stays an int.
    EXPECT_EQ(KindOf(s->lines[4].commands[0].value), ValueKind::Float) << "a whole number for a float key";
    EXPECT_EQ(std::get<int>(s->lines[4].commands[1].value), 5);

    const Line& waits = s->lines[5];
    ASSERT_EQ(waits.commands.size(), 4u);
    EXPECT_DOUBLE_EQ(waits.commands[0].seconds, 2);
    EXPECT_EQ(waits.commands[1].path, "Menu UI/Money");
    // The quotes end the text, so the 10 behind them is taken as the timeout and not as part of
    // what is looked for.
    EXPECT_EQ(waits.commands[1].text, "20,000");
    EXPECT_DOUBLE_EQ(waits.commands[1].seconds, 10);
    EXPECT_DOUBLE_EQ(waits.commands[2].seconds, kDefaultTimeout) << "a wait without a timeout gets the default";
    EXPECT_EQ(waits.commands[3].path, "Ovalis");
    EXPECT_EQ(s->lines[6].commands[0].op, Op::TapGui);
    EXPECT_EQ(s->lines[6].commands[0].path, "START");
}

TEST(ScriptReader, ReadsChecksAndPrints) {
    std::string error;
    std::optional<Script> s = ReadText(
        "expect key Currency == 12000 | expect key PlayerName != \"Bob\" | expect key Laps < 2.5\n"
        "expect text Menu UI/Price/Price ~ \"8,000\" | expect scene CarMenu\n"
        "print key Currency | print text Menu UI/Price | shot out.png\n",
        error);
    ASSERT_TRUE(s) << error;
    const auto& checks = s->lines[0].commands;
    EXPECT_EQ(checks[0].compare, Compare::Equal);
    EXPECT_EQ(std::get<int>(checks[0].value), 12000);
    EXPECT_EQ(checks[1].compare, Compare::NotEqual);
    EXPECT_EQ(std::get<std::string>(checks[1].value), "Bob");
    EXPECT_EQ(checks[2].compare, Compare::Less);
    // Laps has no kind in the context, so the fraction in the text makes it a float.
    EXPECT_FLOAT_EQ(std::get<float>(checks[2].value), 2.5f);
    EXPECT_EQ(s->lines[1].commands[0].path, "Menu UI/Price/Price");
    EXPECT_EQ(s->lines[2].commands[1].path, "Menu UI/Price");
    // A shot keeps its file name in the same field that holds widget paths and scene names.
    EXPECT_EQ(s->lines[2].commands[2].path, "out.png");
}

TEST(ScriptReader, ABadLineIsNamedWithItsNumber) {
    // Each bad line stands beside the message it must give, without the file name and line number
    // that the loop adds. Wrong kinds are refused in both directions: text for an int key and a
    // number for a text key.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"jump Menu UI", "unknown command \"jump\""},
        {"tap", "missing widget path"},
        {"key", "missing key name"},
        {"key down Wheel", "unknown key \"Wheel\""},
        {"@soon tap A/B", "bad time \"@soon\""},
        {"+-1 tap A/B", "bad time \"+-1\""},
        {"@5", "nothing to do at \"@5\""},
        {"wait", "missing what to wait for"},
        {"wait forever", "bad wait \"forever\""},
        {"wait text A/B \"x\" 3", "missing ~ \"part\" after the path"},
        {"wait text A/B ~ \"x\" soon", "bad timeout \"soon\""},
        {"wait log \"unclosed", "unclosed quote"},
        {"type A/B \"x", "unclosed quote"},
        {"type A/B", "type needs a path and a quoted text"},
        {"wait scene Nowhere 5", "no scene is named \"Nowhere\""},
        {"expect scene Nowhere", "no scene is named \"Nowhere\""},
        {"expect key Currency == \"lots\"", "\"Currency\" is read as an int, not text"},
        {"expect key PlayerName > 3", "\"PlayerName\" is read as text, not an int"},
        {"expect key PlayerName < \"b\"", "< and > compare numbers only"},
        {"expect key Currency", "expect key needs KEY, one of == != < > and a value"},
        {"set Currency=lots", "\"Currency\" is read as an int, not text"},
        {"set Currency=1.5", "\"Currency\" is read as an int, not a float"},
        {"set PlayerName=7", "\"PlayerName\" is read as text, not an int"},
        {"set Currency", "set needs KEY=VALUE"},
        {"set =5", "bad key \"\""},
        {"tap A/B | ", "an empty command"},
        {"quit now", "quit takes nothing after it"},
        {"shot", "shot needs one file name"},
        {"print money", "print takes key KEY or text PATH"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The bad line comes third, after a comment and an empty line, so the "3" in the message
        // shows that skipped lines are counted.
        EXPECT_FALSE(ReadText("# first\n\n" + std::string(c.line) + "\n", error)) << c.line;
        EXPECT_EQ(error, std::string("road.txt:3: ") + c.error) << c.line;
    }
}

// None of these keys has a kind in the context, so the text alone decides. Digits with an optional
// sign give an int, a fraction gives a float, and other words give text with the blanks around
// them removed.
TEST(ScriptReader, SetValuesTakeTheirTypeFromTheirText) {
    const struct {
        const char* text;
        SettingsStore::Value value;
    } cases[] = {
        {"Laps=3", 3},
        {"Laps=-2", -2},
        {"ResFactor=0.75", 0.75f},
        {"RaceType=Circuit", std::string("Circuit")},
        {"Motto=\"3\"", std::string("3")},  // quoted digits stay text
        {"Motto= spaced out ", std::string("spaced out")},
        {"Big=99999999999", 1e11f},  // too big for an int: a float
    };
    for (const auto& c : cases) {
        std::string error;
        std::optional<Assignment> a = ReadAssignment(c.text, Context(), error);
        ASSERT_TRUE(a) << c.text << ": " << error;
        // The values are variants, so the type has to match as well as the number: int 3 is not
        // equal to float 3. Floats near 1e11 lie 8192 apart, so 99999999999 and 1e11f are the same
        // float.
        EXPECT_EQ(a->value, c.value) << c.text;
    }
}

}  // namespace
}  // namespace tolvan::script
