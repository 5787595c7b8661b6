/*
 * Plays a script that has already been read, moving on with each FrameEnd call, and records how it
 * ended. Start resets the position; FrameEnd waits until the current line is due, then passes its
 * commands to Run until one answers Pending or Failed, or the script stops. line_ and command_
 * hold the position, while stage_ counts how often the current command has answered Pending, which
 * lets taps and screenshots spread over several calls. Fail and quit set exitStatus_ and ask the
 * application to quit; a script that runs out of lines does neither.
 */
#include "platform/script/ScriptRunner.h"

#include <fmt/format.h>

#include <fstream>
#include <iostream>

#include "platform/core/Log.h"
#include "platform/engine/Application.h"
#include "platform/input/Input.h"
#include "platform/input/InputState.h"
#include "platform/render/Screen.h"
#include "platform/render/ScreenRead.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/DevGui.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/KeyRouting.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetLookup.h"

namespace tolvan::script {
namespace {

bool Numeric(const SettingsStore::Value& v) { return KindOf(v) != ValueKind::Text; }
// Test with Numeric first: for text, std::get<float> would throw. Both types widen to double
// without loss, so a stored int 3 equals 3.0 in the script.
double Number(const SettingsStore::Value& v) {
    if (auto* i = std::get_if<int>(&v)) return *i;
    return std::get<float>(v);
}

const char* CompareText(Compare c) {
    switch (c) {
        case Compare::Equal: return "==";
        case Compare::NotEqual: return "!=";
        case Compare::Less: return "<";
        default: return ">";
    }
}

// The text a widget shows, or its field's text when it is a text field.
std::string WidgetText(SceneObject& widget, bool& hasText) {
    // An InputField is asked first and wins over any Text found through TextOf. hasText tells an
    // empty text from a widget that has none.
    if (auto* field = widget.GetComponent<InputField>()) {
        hasText = true;
        return field->text();
    }
    Text* t = Widgets::TextOf(widget);
    hasText = t != nullptr;
    return t ? t->text : std::string();
}

// Frames a screenshot may wait for the window to hand its pixels over.
constexpr int kShotFrames = 10;

}  // namespace

ScriptRunner::ScriptRunner(World& world) : out(&std::cout), world_(world) {}
ScriptRunner::~ScriptRunner() = default;

// Setting lastLineDone_ to now makes a + time on the first line count from here. The log capture
// must exist before FrameEnd runs a command, since it is cleared there without a null check.
void ScriptRunner::Start(Script script) {
    script_ = std::move(script);
    running_ = true;
    exitStatus_.reset();
    line_ = command_ = 0;
    lineStarted_ = false;
    stage_ = 0;
    lastLineDone_ = Now();
    log_ = std::make_unique<LogCapture>();
    Log::Infof("Script {}: {} lines", script_.file, script_.lines.size());
}

void ScriptRunner::FrameEnd() {
    if (!running_) return;
    if (line_ >= script_.lines.size()) {
        running_ = false;
        log_.reset();
        Log::Infof("Script {} ran to its end", script_.file);
        return;
    }
    const Line& line = script_.lines[line_];
    if (!lineStarted_) {
        // The 1e-9 s absorbs rounding in the times. Lines are taken strictly in order, so `@5`
        // after a line that ended at 7 s is not skipped but runs on the next call.
        const bool due = line.timing == Timing::At      ? Now() + 1e-9 >= line.seconds
                         : line.timing == Timing::After ? Now() + 1e-9 >= lastLineDone_ + line.seconds
                                                        : true;
        if (!due) return;
        lineStarted_ = true;
        command_ = 0;
        stage_ = 0;
    }
    while (command_ < line.commands.size()) {
        const Command& c = line.commands[command_];
        if (stage_ == 0) {
            // Set at stage 0 only, so a command that answers Pending keeps its start time over the
            // calls that follow.
            commandStart_ = Now();
            if (c.op != Op::WaitLog) log_->Clear();  // a wait for a log line looks at what came after the line before
        }
        const Result r = Run(c);
        // quit answers Done but has already reset log_, so the running_ test must end the loop
        // before the next command reaches log_->Clear().
        if (r == Result::Failed || !running_) return;
        if (r == Result::Pending) {
            ++stage_;
            return;
        }
        // The next command follows in the same call, so the commands of a line share a frame
        // unless one answers Pending.
        ++command_;
        stage_ = 0;
    }
    // This is the time of the finish, not the start: after a line that waited until 7 s, `+2` is
    // due at 9 s.
    lastLineDone_ = Now();
    lineStarted_ = false;
    ++line_;
}

// Returns Failed so that a case can write `return Fail(...)`. It reads the current line, so it may
// be called only while one is running, and log_ is gone afterwards, so the caller must return at
// once.
ScriptRunner::Result ScriptRunner::Fail(std::string what) {
    const Line& line = script_.lines[line_];
    Log::Errorf("{}:{}: {}: {}", script_.file, line.number, line.source, what);
    exitStatus_ = kFailedStatus;
    running_ = false;
    log_.reset();
    Application::Quit();
    return Result::Failed;
}

// A wait holds until its condition does, and fails once its time is out.
ScriptRunner::Result ScriptRunner::Timed(bool holds, const Command& c, const std::string& waitingFor, const std::string& saw) {
    // The condition is tested before the clock, so one that comes true on the last frame still
    // passes. A 10 s wait begun at 3 s fails on the first call at or after 13 s; a timeout of 0
    // allows a single look.
    if (holds) return Result::Done;
    if (Now() - commandStart_ + 1e-9 >= c.seconds)
        return Fail(fmt::format("waited {} s for {}; saw {}", c.seconds, waitingFor, saw));
    return Result::Pending;
}

// One string serves both outcomes: the widget's text when found is true, otherwise the reason
// there is none. Callers must look at found before comparing.
std::string ScriptRunner::Shown(const std::string& path, bool& found) const {
    std::string why;
    SceneObject* widget = Widgets::FindShown(world_, path, &why);
    found = false;
    if (!widget) return why;
    bool hasText = false;
    std::string text = WidgetText(*widget, hasText);
    if (!hasText) return fmt::format("\"{}\" shows no text", path);
    found = true;
    return text;
}

ScriptRunner::Result ScriptRunner::Run(const Command& c) {
    EventSystem& events = EventSystem::Of(world_);
    InputState& input = Input::state();
    switch (c.op) {
        case Op::KeyDown:
            // When a field takes the key, neither the input state nor held_ changes, so this
            // command leaves nothing for a later `key up` to release.
            if (KeyRouting::FieldTakesKeyDown(events, c.key, true)) return Result::Done;
            input.PressKey(c.key);
            held_.insert(c.key);
            return Result::Done;
        case Op::KeyUp:
            // Only a key still held from an earlier `key down` is released; `key up` alone does
            // nothing.
            if (held_.erase(c.key)) input.ReleaseKey(c.key);
            return Result::Done;
        case Op::KeyPress:
            if (KeyRouting::FieldTakesKeyDown(events, c.key, true)) return Result::Done;
            input.PressKey(c.key);  // seen down next frame and up the one after
            input.ReleaseKey(c.key);
            held_.erase(c.key);
            return Result::Done;

        case Op::Tap: {
            // The release goes to the point kept from the press, without a second lookup, so the
            // tap completes even if the widget has since moved or gone.
            if (stage_ > 0) {
                events.PointerUp(tapPoint_);
                return Result::Done;
            }
            std::string why;
            SceneObject* widget = Widgets::FindShown(world_, c.path, &why);
            if (!widget) return Fail(fmt::format("cannot tap: {}", why));
            std::optional<Vec2> point = Widgets::TapPoint(world_, *widget, &why);
            if (!point) return Fail(fmt::format("cannot tap \"{}\": {}", c.path, why));
            tapPoint_ = *point;
            events.PointerDown(tapPoint_);
            return Result::Pending;  // released next frame, as a finger lifts
        }
        case Op::TapGui: {
            if (stage_ > 0) {
                events.PointerUp(tapPoint_);
                return Result::Done;
            }
            DevGui& gui = events.devGui();
            // The first button in the list with that label wins, and is pressed at its middle: x
            // 100 and width 40 give 120.
            for (const DevGuiCommand& command : gui.commands())
                if (command.kind == DevGuiControl::Button && command.text == c.path) {
                    const Rect r = gui.ToScreenRect(command.rect);
                    tapPoint_ = {r.x + r.width / 2, r.y + r.height / 2};
                    events.PointerDown(tapPoint_);
                    return Result::Pending;
                }
            return Fail(fmt::format("no developer-GUI button \"{}\" is drawn", c.path));
        }
        case Op::Type: {
            std::string why;
            SceneObject* widget = Widgets::FindShown(world_, c.path, &why);
            if (!widget) return Fail(fmt::format("cannot type: {}", why));
            auto* field = widget->GetComponent<InputField>();
            if (!field || !field->isActiveAndEnabled()) return Fail(fmt::format("\"{}\" is no text field", c.path));
            // The point itself is not used; asking for it makes typing fail where a tap on the
            // widget would.
            if (!Widgets::TapPoint(world_, *widget, &why)) return Fail(fmt::format("cannot type into \"{}\": {}", c.path, why));
            events.SetSelected(widget);
            field->ActivateInputField();
            events.Type(c.text);
            return Result::Done;
        }

        case Op::Set: {
            const std::optional<SettingsStore::Value> stored = Settings::Store().Find(c.path);
            if (stored && KindOf(*stored) != KindOf(c.value) &&
                !(KindOf(*stored) == ValueKind::Float && KindOf(c.value) == ValueKind::Int))
                return Fail(fmt::format("\"{}\" is stored as {}, not {}", c.path, KindName(KindOf(*stored)), KindName(KindOf(c.value))));
            SettingsStore::Value value = c.value;
            // An int for a stored float is converted first, so the key keeps its type: with 0.5
            // stored, `set K=1` writes 1.0f. A key not stored yet takes the type the script gave.
            if (stored && KindOf(*stored) == ValueKind::Float && KindOf(value) == ValueKind::Int)
                value = static_cast<float>(std::get<int>(value));
            if (auto* i = std::get_if<int>(&value)) Settings::SetInt(c.path, *i);
            else if (auto* f = std::get_if<float>(&value)) Settings::SetFloat(c.path, *f);
            else Settings::SetString(c.path, std::get<std::string>(value));
            return Result::Done;
        }

        case Op::Wait:
            // Unlike the waits that go through Timed, running out of time is success here.
            return Now() - commandStart_ + 1e-9 >= c.seconds ? Result::Done : Result::Pending;
        case Op::WaitText: {
            bool found = false;
            const std::string text = Shown(c.path, found);
            // A widget that is not there yet counts as the condition not holding; the reason
            // appears in the message only if time runs out.
            return Timed(found && text.find(c.text) != std::string::npos, c,
                         fmt::format("\"{}\" to show \"{}\"", c.path, c.text), found ? fmt::format("\"{}\"", text) : text);
        }
        case Op::WaitLog: {
            for (const LogLine& l : log_->lines())
                if (l.text.find(c.text) != std::string::npos) {
                    // Emptied on a match, so a second `wait log` with the same words needs a new
                    // log line.
                    log_->Clear();
                    return Result::Done;
                }
            return Timed(false, c, fmt::format("a log line with \"{}\"", c.text), "none");
        }
        case Op::WaitScene: {
            const std::string& scene = world_.activeScene().name();
            return Timed(scene == c.path, c, fmt::format("scene \"{}\"", c.path), fmt::format("\"{}\"", scene));
        }

        case Op::ExpectKey: {
            const std::optional<SettingsStore::Value> stored = Settings::Store().Find(c.path);
            // A key that is not stored fails every comparison, != included, and so does a number
            // against text further down.
            if (!stored) return Fail(fmt::format("expected {} {} {}; it is not stored", c.path, CompareText(c.compare), ValueText(c.value)));
            bool holds = false;
            if (Numeric(*stored) && Numeric(c.value)) {
                const double a = Number(*stored), b = Number(c.value);
                holds = c.compare == Compare::Equal      ? a == b
                        : c.compare == Compare::NotEqual ? a != b
                        : c.compare == Compare::Less     ? a < b
                                                         : a > b;
            } else if (!Numeric(*stored) && !Numeric(c.value)) {
                const bool same = std::get<std::string>(*stored) == std::get<std::string>(c.value);
                // The reader refuses < and > for text, so anything but Equal means NotEqual here.
                holds = c.compare == Compare::Equal ? same : !same;
            } else {
                return Fail(fmt::format("expected {} {} {}; it holds {} {}", c.path, CompareText(c.compare), ValueText(c.value),
                                        KindName(KindOf(*stored)), ValueText(*stored)));
            }
            if (!holds)
                return Fail(fmt::format("expected {} {} {}; saw {}", c.path, CompareText(c.compare), ValueText(c.value), ValueText(*stored)));
            return Result::Done;
        }
        case Op::ExpectText: {
            bool found = false;
            const std::string text = Shown(c.path, found);
            if (!found) return Fail(fmt::format("expected \"{}\" to show \"{}\"; {}", c.path, c.text, text));
            if (text.find(c.text) == std::string::npos)
                return Fail(fmt::format("expected \"{}\" to show \"{}\"; saw \"{}\"", c.path, c.text, text));
            return Result::Done;
        }
        case Op::ExpectScene: {
            const std::string& scene = world_.activeScene().name();
            if (scene != c.path) return Fail(fmt::format("expected scene \"{}\"; saw \"{}\"", c.path, scene));
            return Result::Done;
        }

        case Op::PrintKey: {
            const std::optional<SettingsStore::Value> stored = Settings::Store().Find(c.path);
            *out << c.path << " = " << (stored ? ValueText(*stored) : std::string("(not stored)")) << std::endl;
            return Result::Done;
        }
        case Op::PrintText: {
            // A widget that is missing or has no text does not fail the script; the reason is
            // printed in parentheses instead.
            bool found = false;
            const std::string text = Shown(c.path, found);
            *out << c.path << ": " << (found ? fmt::format("\"{}\"", text) : fmt::format("({})", text)) << std::endl;
            return Result::Done;
        }
        case Op::Shot: {
            // Headless, the command counts as done with no file written, so the script goes on.
            if (!ScreenRead::windowed()) {
                Log::Infof("No window: {} is not taken", c.path);
                return Result::Done;
            }
            if (stage_ == 0) {
                shot_ = std::make_shared<Texture2D>(Screen::width(), Screen::height(), TextureFormat::RGB24, false);
                // In a window this only asks for the pixels, hence Pending, and hence the member
                // shot_, which keeps the texture alive until they arrive.
                shot_->ReadPixels(Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}, 0, 0);
                return Result::Pending;
            }
            if (ScreenRead::pending() > 0) {
                // stage_ is 1 on the first call after the request, so with kShotFrames at 10, nine
                // calls may wait and the tenth fails.
                if (stage_ < kShotFrames) return Result::Pending;
                return Fail(fmt::format("the window handed over no frame for {}", c.path));
            }
            const std::vector<uint8_t> png = shot_->EncodeToPNG();
            shot_.reset();
            std::ofstream file(c.path, std::ios::binary);
            file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
            // An empty vector is how EncodeToPNG reports failure; a file that could not be opened
            // is caught by the stream test.
            if (png.empty() || !file) return Fail(fmt::format("could not write {}", c.path));
            Log::Infof("Saved {}", c.path);
            return Result::Done;
        }
        case Op::Quit:
            exitStatus_ = 0;
            // With running_ false, FrameEnd returns without moving line_, so commands after quit
            // on the same line do not run.
            running_ = false;
            log_.reset();
            Log::Infof("Script {} quits at line {}", script_.file, script_.lines[line_].number);
            Application::Quit();
            return Result::Done;
    }
    return Result::Done;
}

}  // namespace tolvan::script
