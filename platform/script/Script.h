#pragma once
// A script of what a player does and what must then hold: keys, taps, typing, settings,
// waits and checks, one command a line, read whole before the game's first frame so a
// mistake in it stops the run at once, with the file and line named.
//
//   # a comment; blank lines are skipped
//   @5 tap Menu UI/Main Panel/Race Button      at 5 s of game time
//   +2 key Escape | expect scene CarMenu       2 s after the line before; two commands
//   wait text Menu UI/Money ~ "20,000" 10      (no time: the next frame)
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/store/SettingsStore.h"

namespace tolvan::script {

enum class Op {
    KeyDown, KeyUp, KeyPress,           // key down W, key up W, key Escape
    Tap, TapGui, Type,                  // tap PATH, tap gui "LABEL", type PATH "text"
    Set,                                // set KEY=VALUE
    Wait, WaitText, WaitLog, WaitScene, // wait 2, wait text PATH ~ "part" 10, wait log "part" 15, wait scene NAME 20
    ExpectKey, ExpectText, ExpectScene, // expect key KEY == VALUE, expect text PATH ~ "part", expect scene NAME
    PrintKey, PrintText, Shot, Quit,    // print key KEY, print text PATH, shot FILE.png, quit
};

enum class Compare { Equal, NotEqual, Less, Greater };
enum class ValueKind { Int, Float, Text };

ValueKind KindOf(const SettingsStore::Value& value);
std::string_view KindName(ValueKind kind);  // "an int", "a float", "text"
std::string ValueText(const SettingsStore::Value& value);

struct Command {
    Op op = Op::Quit;
    KeyCode key = KeyCode::None;
    std::string path;   // a widget's object path, a setting's key, a scene, a file, a GUI label
    std::string text;   // the part looked for, or the text typed
    SettingsStore::Value value;
    Compare compare = Compare::Equal;
    double seconds = 0;  // a wait's length or timeout
};

enum class Timing { NextFrame, At, After };

struct Line {
    int number = 0;
    std::string source;  // as written, for messages
    Timing timing = Timing::NextFrame;
    double seconds = 0;
    std::vector<Command> commands;
};

struct Script {
    std::string file;  // as named on the command line
    std::vector<Line> lines;
};

// What the reader checks a line against.
struct ReadContext {
    std::function<bool(const std::string&)> sceneExists;  // unset: any name passes
    // The type the game reads a setting as; nullopt for keys it does not know.
    std::function<std::optional<ValueKind>(std::string_view)> keyKind;
};

inline constexpr double kDefaultTimeout = 30;  // a wait for a text, a log line or a scene without its own
inline constexpr size_t kMaxScriptBytes = 1 << 20;

// The script, or nullopt with error as "FILE:LINE: what is wrong".
std::optional<Script> Read(std::string_view text, std::string_view file, const ReadContext& context, std::string& error);
std::optional<Script> ReadFile(const std::filesystem::path& file, const ReadContext& context, std::string& error);

// "KEY=VALUE": a number that is a whole number is an int, another number a float, a quoted
// or any other value text. A key the game reads as another type is refused (an int given to
// a float key becomes that float). Nullopt with error otherwise.
struct Assignment {
    std::string key;
    SettingsStore::Value value;
};
std::optional<Assignment> ReadAssignment(std::string_view text, const ReadContext& context, std::string& error);

}  // namespace tolvan::script
