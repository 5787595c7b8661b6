/*
 * Turns script text into Lines of Commands, or stops at the first mistake with a message. ReadFile
 * loads the bytes and hands them to Read, which cuts lines, takes off a leading @ or + time and
 * splits the rest at '|'; ReadCommand then sends each part to ReadAssignment (for set) or through
 * Tokenize into a LineReader. The inner steps fail with a bare reason, and Read puts file and line
 * number in front of it. Values from set and from expect key go through the same ReadValue and
 * FitValue, so both are typed alike.
 */
#include "platform/script/Script.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace tolvan::script {
namespace {

// The flag outlives the quotes themselves: later steps use it to tell "20" (text) from 20 (a
// number), and a quoted "~" or "gui" from the bare word.
struct Token {
    std::string text;
    bool quoted = false;
};

// '\r' is stripped so that a line ending in CR LF leaves none behind; Tokenize splits only at
// spaces and tabs and relies on that. The view returned points into the caller's text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Words split at blanks; "quoted text" is one token, with \" and \\ inside it.
bool Tokenize(std::string_view s, std::vector<Token>& out, std::string& error) {
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ' || s[i] == '\t') {
            ++i;
            continue;
        }
        Token t;
        if (s[i] == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < s.size()) {
                if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '"' || s[i + 1] == '\\')) {
                    t.text += s[i + 1];
                    i += 2;
                } else if (s[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    t.text += s[i++];
                }
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
            if (i < s.size() && s[i] != ' ' && s[i] != '\t') {
                error = "a quote must be followed by a blank";
                return false;
            }
        } else {
            while (i < s.size() && s[i] != ' ' && s[i] != '\t') {
                if (s[i] == '"') {
                    error = "a quote inside a word";
                    return false;
                }
                t.text += s[i++];
            }
        }
        out.push_back(std::move(t));
    }
    return true;
}

// The line's commands, split at '|' outside quotes.
std::vector<std::string_view> SplitCommands(std::string_view s) {
    std::vector<std::string_view> parts;
    bool inQuote = false;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // The character after a backslash is skipped so that \" does not end the quote: in "a\"|b"
        // the bar stays inside. This has to agree with Tokenize on where a quote ends.
        if (s[i] == '\\' && inQuote && i + 1 < s.size()) {
            ++i;
        } else if (s[i] == '"') {
            inQuote = !inQuote;
        } else if (s[i] == '|' && !inQuote) {
            parts.push_back(Trim(s.substr(start, i - start)));
            start = i + 1;
        }
    }
    // The piece after the last bar is added even when empty, so a line ending in '|' yields an
    // empty part, which LineReader::Command refuses.
    parts.push_back(Trim(s.substr(start)));
    return parts;
}

// Shared by line times, waits and timeouts. The whole word must be used up, so "2s" fails;
// from_chars also accepts "inf" and "nan", which isfinite turns away. 0 and 1e6 themselves pass.
bool ReadSeconds(std::string_view text, double& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out) && out >= 0 && out <= 1e6;
}

// A number that is whole reads as an int, another as a float; anything else is text.
SettingsStore::Value ReadValue(const Token& t) {
    if (t.quoted) return t.text;
    const char* b = t.text.data();
    const char* e = b + t.text.size();
    int i = 0;
    // Success needs the whole token consumed: for "1e3" the int read stops at 'e', and the float
    // read below takes it as 1000. "3000000000" overflows an int and ends up a float too.
    if (auto [end, ec] = std::from_chars(b, e, i); ec == std::errc() && end == e) return i;
    double d = 0;
    if (auto [end, ec] = std::from_chars(b, e, d); ec == std::errc() && end == e && std::isfinite(d)) return static_cast<float>(d);
    return t.text;
}

// Checks a value against the type the game reads the key as; an int for a float key turns into the float.
bool FitValue(std::string_view key, SettingsStore::Value& value, const ReadContext& context, std::string& error) {
    if (!context.keyKind) return true;
    const std::optional<ValueKind> want = context.keyKind(key);
    if (!want) return true;
    const ValueKind have = KindOf(value);
    if (have == *want) return true;
    // The one conversion made: 1 for a float key becomes 1.0f. The reverse is refused, so 2.0 for
    // an int key is an error although it is whole.
    if (*want == ValueKind::Float && have == ValueKind::Int) {
        value = static_cast<float>(std::get<int>(value));
        return true;
    }
    error = fmt::format("\"{}\" is read as {}, not {}", key, KindName(*want), KindName(have));
    return false;
}

// Reads one command's tokens by position. A method taking `size_t& i` moves i past what it used,
// so its caller can check for leftovers; one taking i by value looks at a fixed place. The
// ReadContext is held by reference and must outlive the reader.
class LineReader {
public:
    LineReader(std::vector<Token> tokens, const ReadContext& context) : t_(std::move(tokens)), context_(context) {}

    // Chooses by the first word, which must be unquoted, since Word gives an empty string for a
    // quoted token. There is no branch for set because ReadCommand picks out "set " before any
    // tokens are made.
    bool Command(script::Command& c, std::string& error) {
        if (t_.empty()) return Fail(error, "an empty command");
        const std::string& verb = Word(0);
        if (verb == "key") return Key(c, error);
        if (verb == "tap") return Tap(c, error);
        if (verb == "type") return TypeInto(c, error);
        if (verb == "wait") return Wait(c, error);
        if (verb == "expect") return Expect(c, error);
        if (verb == "print") return Print(c, error);
        if (verb == "shot") {
            c.op = Op::Shot;
            if (t_.size() != 2) return Fail(error, "shot needs one file name");
            c.path = t_[1].text;
            return true;
        }
        if (verb == "quit") {
            c.op = Op::Quit;
            return t_.size() == 1 || Fail(error, "quit takes nothing after it");
        }
        return Fail(error, fmt::format("unknown command \"{}\"", verb));
    }

private:
    // The plain word at i; empty past the end of the line ("tap" alone) or for a quoted token.
    const std::string& Word(size_t i) const { return i < t_.size() && !t_[i].quoted ? t_[i].text : empty_; }
    // Returns false every time, so a check can be written as `ok || Fail(...)`.
    static bool Fail(std::string& error, std::string what) {
        error = std::move(what);
        return false;
    }

    // A path is one quoted token, or the plain words up to "~", a quoted token or the end.
    bool Path(size_t& i, size_t end, std::string& out, std::string& error, const char* what) {
        if (i < end && t_[i].quoted) {
            out = t_[i++].text;
        } else {
            // Plain words are joined with one blank each: `tap Menu UI/Main Panel/Race Button`
            // gives "Menu UI/Main Panel/Race Button". A name with two blanks in a row, or with a
            // word that is just ~, has to be quoted.
            std::string joined;
            while (i < end && !t_[i].quoted && t_[i].text != "~") {
                if (!joined.empty()) joined += ' ';
                joined += t_[i++].text;
            }
            out = std::move(joined);
        }
        return !out.empty() || Fail(error, fmt::format("missing {}", what));
    }

    // Takes one token, so a scene name with blanks must be quoted. Words after the name are left
    // for the caller to refuse.
    bool Scene(size_t i, std::string& out, std::string& error) {
        if (i >= t_.size()) return Fail(error, "missing scene name");
        out = t_[i].text;
        if (context_.sceneExists && !context_.sceneExists(out)) return Fail(error, fmt::format("no scene is named \"{}\"", out));
        return true;
    }

    // The timeout must be the last token, so this also catches leftovers: with i = 3 and five
    // tokens, the fifth is reported as unexpected. With no token at i the default applies.
    bool Timeout(size_t i, double& out, std::string& error) {
        if (i >= t_.size()) {
            out = kDefaultTimeout;
            return true;
        }
        if (i + 1 != t_.size()) return Fail(error, fmt::format("unexpected \"{}\"", t_[i + 1].text));
        return ReadSeconds(t_[i].text, out) || Fail(error, fmt::format("bad timeout \"{}\"", t_[i].text));
    }

    // PATH ~ "part"
    bool PathContains(size_t& i, script::Command& c, std::string& error) {
        // In `wait text Menu UI/Money ~ "20,000" 10`, i comes in as 2, Path leaves it at the ~
        // (4), and it goes out as 6, where Timeout finds the 10.
        if (!Path(i, t_.size(), c.path, error, "widget path")) return false;
        if (i >= t_.size() || t_[i].quoted || t_[i].text != "~") return Fail(error, "missing ~ \"part\" after the path");
        ++i;
        if (i >= t_.size() || !t_[i].quoted) return Fail(error, "missing the quoted text after ~");
        c.text = t_[i++].text;
        return true;
    }

    bool Key(script::Command& c, std::string& error) {
        size_t i = 1;
        c.op = Op::KeyPress;
        // "down" and "up" are directions only when bare; the key name then sits one token later.
        // With neither, the command is a full press.
        if (Word(1) == "down" || Word(1) == "up") {
            c.op = Word(1) == "down" ? Op::KeyDown : Op::KeyUp;
            i = 2;
        }
        if (i >= t_.size()) return Fail(error, "missing key name");
        if (i + 1 != t_.size()) return Fail(error, fmt::format("unexpected \"{}\"", t_[i + 1].text));
        std::optional<KeyCode> key = ParseKeyCode(t_[i].text);
        if (!key || *key == KeyCode::None) return Fail(error, fmt::format("unknown key \"{}\"", t_[i].text));
        c.key = *key;
        return true;
    }

    bool Tap(script::Command& c, std::string& error) {
        size_t i = 1;
        if (Word(1) == "gui") {
            c.op = Op::TapGui;
            if (t_.size() != 3 || !t_[2].quoted) return Fail(error, "tap gui needs one quoted label");
            c.path = t_[2].text;
            return true;
        }
        c.op = Op::Tap;
        if (!Path(i, t_.size(), c.path, error, "widget path")) return false;
        return i == t_.size() || Fail(error, fmt::format("unexpected \"{}\"", t_[i].text));
    }

    bool TypeInto(script::Command& c, std::string& error) {
        c.op = Op::Type;
        if (t_.size() < 3 || !t_.back().quoted) return Fail(error, "type needs a path and a quoted text");
        size_t i = 1;
        if (!Path(i, t_.size() - 1, c.path, error, "widget path")) return false;
        // Something is left between path and text when a quoted path is followed by more words, or
        // when a bare ~ cuts a plain path short.
        if (i != t_.size() - 1) return Fail(error, "type needs a path and a quoted text");
        c.text = t_.back().text;
        return true;
    }

    bool Wait(script::Command& c, std::string& error) {
        if (t_.size() < 2) return Fail(error, "missing what to wait for");
        const std::string& what = Word(1);
        size_t i = 2;
        if (what == "text") {
            c.op = Op::WaitText;
            return PathContains(i, c, error) && Timeout(i, c.seconds, error);
        }
        if (what == "log") {
            c.op = Op::WaitLog;
            if (t_.size() < 3 || !t_[2].quoted) return Fail(error, "wait log needs a quoted text");
            c.text = t_[2].text;
            return Timeout(3, c.seconds, error);
        }
        if (what == "scene") {
            c.op = Op::WaitScene;
            return Scene(2, c.path, error) && Timeout(3, c.seconds, error);
        }
        // Anything but text, log or scene is tried as a length in seconds, so a misspelt kind is
        // reported as a bad wait.
        c.op = Op::Wait;
        if (t_.size() != 2 || !ReadSeconds(t_[1].text, c.seconds)) return Fail(error, fmt::format("bad wait \"{}\"", t_[1].text));
        return true;
    }

    bool Expect(script::Command& c, std::string& error) {
        if (t_.size() < 2) return Fail(error, "missing what to expect");
        const std::string& what = Word(1);
        size_t i = 2;
        if (what == "key") {
            c.op = Op::ExpectKey;
            // Exactly five tokens, so a value with blanks has to be quoted here, unlike in set.
            if (t_.size() != 5) return Fail(error, "expect key needs KEY, one of == != < > and a value");
            c.path = t_[2].text;
            const std::string& op = t_[3].text;
            if (op == "==") c.compare = Compare::Equal;
            else if (op == "!=") c.compare = Compare::NotEqual;
            else if (op == "<") c.compare = Compare::Less;
            else if (op == ">") c.compare = Compare::Greater;
            else return Fail(error, fmt::format("unknown comparison \"{}\"", op));
            c.value = ReadValue(t_[4]);
            // ScriptRunner counts on this check: when comparing two texts it knows just equal and
            // not equal.
            if (KindOf(c.value) == ValueKind::Text && (c.compare == Compare::Less || c.compare == Compare::Greater))
                return Fail(error, "< and > compare numbers only");
            std::string why;
            if (!FitValue(c.path, c.value, context_, why)) return Fail(error, why);
            return true;
        }
        if (what == "text") {
            c.op = Op::ExpectText;
            if (!PathContains(i, c, error)) return false;
            return i == t_.size() || Fail(error, fmt::format("unexpected \"{}\"", t_[i].text));
        }
        if (what == "scene") {
            c.op = Op::ExpectScene;
            return Scene(2, c.path, error) && (t_.size() == 3 || Fail(error, fmt::format("unexpected \"{}\"", t_[3].text)));
        }
        return Fail(error, fmt::format("cannot expect \"{}\"", t_[1].text));
    }

    bool Print(script::Command& c, std::string& error) {
        if (Word(1) == "key") {
            c.op = Op::PrintKey;
            if (t_.size() != 3) return Fail(error, "print key needs one key");
            c.path = t_[2].text;
            return true;
        }
        if (Word(1) == "text") {
            c.op = Op::PrintText;
            size_t i = 2;
            if (!Path(i, t_.size(), c.path, error, "widget path")) return false;
            return i == t_.size() || Fail(error, fmt::format("unexpected \"{}\"", t_[i].text));
        }
        return Fail(error, "print takes key KEY or text PATH");
    }

    std::vector<Token> t_;
    const ReadContext& context_;
    // Word returns a reference, so its empty result needs an object that lives as long as the
    // reader.
    const std::string empty_;
};

bool ReadCommand(std::string_view text, const ReadContext& context, Command& c, std::string& error) {
    // "set" keeps its own syntax: the value runs to the end and may hold blanks unquoted.
    if (text.starts_with("set ") || text == "set") {
        std::optional<Assignment> a = ReadAssignment(Trim(text.substr(3)), context, error);
        if (!a) return false;
        c.op = Op::Set;
        c.path = std::move(a->key);
        c.value = std::move(a->value);
        return true;
    }
    std::vector<Token> tokens;
    if (!Tokenize(text, tokens, error)) return false;
    return LineReader(std::move(tokens), context).Command(c, error);
}

}  // namespace

// Depends on the order of the variant's alternatives: int, float, then string. Moving or adding
// one needs a change here, as any index past 1 counts as text.
ValueKind KindOf(const SettingsStore::Value& value) {
    switch (value.index()) {
        case 0: return ValueKind::Int;
        case 1: return ValueKind::Float;
        default: return ValueKind::Text;
    }
}

std::string_view KindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Int: return "an int";
        case ValueKind::Float: return "a float";
        default: return "text";
    }
}

// Text is put in quotes, so a message shows the text "5" and the int 5 differently.
std::string ValueText(const SettingsStore::Value& value) {
    if (auto* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&value)) return fmt::format("{}", *f);
    return fmt::format("\"{}\"", std::get<std::string>(value));
}

std::optional<Assignment> ReadAssignment(std::string_view text, const ReadContext& context, std::string& error) {
    // The first '=' splits, so KEY=a=b gives the value a=b.
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos) {
        error = "set needs KEY=VALUE";
        return std::nullopt;
    }
    Assignment a;
    a.key = std::string(Trim(text.substr(0, eq)));
    std::string_view raw = Trim(text.substr(eq + 1));
    if (a.key.empty() || a.key.find_first_of(" \t\"") != std::string::npos) {
        error = fmt::format("bad key \"{}\"", a.key);
        return std::nullopt;
    }
    Token t;
    if (raw.starts_with('"')) {
        std::vector<Token> tokens;
        if (!Tokenize(raw, tokens, error)) return std::nullopt;
        if (tokens.size() != 1 || !tokens[0].quoted) {
            error = "a quoted value must end the line";
            return std::nullopt;
        }
        t = tokens[0];
    } else {
        // Unquoted, the remainder is one token whatever it holds: `big red car` is a single text,
        // while 12 still becomes an int.
        t.text = std::string(raw);
    }
    a.value = ReadValue(t);
    if (!FitValue(a.key, a.value, context, error)) return std::nullopt;
    return a;
}

std::optional<Script> Read(std::string_view text, std::string_view file, const ReadContext& context, std::string& error) {
    Script script;
    script.file = std::string(file);
    int number = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        // A last line without '\n' ends where the text does; pos then becomes size + 1, which ends
        // the loop.
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view raw = Trim(text.substr(pos, nl - pos));
        pos = nl + 1;
        // Counted before blank and comment lines are skipped, so the number is the line's place in
        // the file.
        ++number;
        if (raw.empty() || raw.front() == '#') continue;
        Line line;
        line.number = number;
        // Copied before the time is cut off, so messages show the line with its @ or +.
        line.source = std::string(raw);
        auto fail = [&](const std::string& what) {
            error = fmt::format("{}:{}: {}", file, number, what);
            return std::nullopt;
        };
        if (raw.front() == '@' || raw.front() == '+') {
            // For `+2 key Escape | expect scene CarMenu` the word is "+2", seconds become 2 with
            // Timing::After, and raw shrinks to the two commands.
            size_t blank = raw.find_first_of(" \t");
            std::string_view word = raw.substr(0, blank);
            if (!ReadSeconds(word.substr(1), line.seconds)) return fail(fmt::format("bad time \"{}\"", word));
            line.timing = raw.front() == '@' ? Timing::At : Timing::After;
            // Without a blank the position is npos, and substr(npos) would throw; the empty view
            // leads to the message below instead.
            raw = blank == std::string_view::npos ? std::string_view{} : Trim(raw.substr(blank));
            if (raw.empty()) return fail(fmt::format("nothing to do at \"{}\"", word));
        }
        for (std::string_view part : SplitCommands(raw)) {
            Command c;
            std::string why;
            if (!ReadCommand(part, context, c, why)) return fail(why);
            line.commands.push_back(std::move(c));
        }
        script.lines.push_back(std::move(line));
    }
    return script;
}

std::optional<Script> ReadFile(const std::filesystem::path& file, const ReadContext& context, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot be read", file.string());
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    // A script of exactly 1,048,576 bytes still passes; one byte more is refused.
    if (s.size() > kMaxScriptBytes) {
        error = fmt::format("{}: longer than {} bytes", file.string(), kMaxScriptBytes);
        return std::nullopt;
    }
    return Read(s, file.string(), context, error);
}

}  // namespace tolvan::script
