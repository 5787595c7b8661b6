#pragma once
// An immediate-mode surface for developer screens. A component that implements
// DevGuiClient is called once per queued input event and once more to draw, each call
// preceded by a layout pass, so a control's call both draws it and reports its input
// (Button returns true on the pass of the release that clicks it). Coordinates are GUI
// pixels: origin at the top-left of the screen, y down. Pointer events come from the
// event system, so touches and tests reach both surfaces the same way.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/Color.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiTypes.h"

namespace tolvan {

class DevGui;
class EventSystem;
class World;

class DevGuiClient {
public:
    virtual ~DevGuiClient() = default;
    virtual void OnGUI(DevGui& gui) = 0;
};

struct DevGuiStyle {
    float fontSize = 14;
    Color textColor = Color::white();
    Color backgroundColor{0.15f, 0.15f, 0.15f, 0.85f};
    TextAnchor alignment = TextAnchor::MiddleCenter;
    float padding = 4;
};

enum class DevGuiControl { Box, Label, Button, TextField, Toggle };

struct DevGuiCommand {
    DevGuiControl kind = DevGuiControl::Label;
    Rect rect;                 // GUI coordinates
    std::string text;
    bool on = false;           // a toggle's value
    bool pressed = false;      // a button held down
    bool focused = false;      // the text field taking the keyboard
    std::optional<Rect> clip;  // a scroll view's viewport
    DevGuiStyle style;
};

enum class DevGuiEvent { Layout, PointerDown, PointerUp, Text, Key, Scroll, Repaint, Used };

// Sizes for automatic layout; -1 takes the content's size (and stretches across a row).
struct DevGuiOptions {
    float width = -1;
    float height = -1;
};

class DevGui {
public:
    explicit DevGui(const EventSystem& events) : events_(events) {}

    DevGuiStyle skin;
    bool changed = false;  // a control changed its value in this pass

    DevGuiEvent event() const { return event_.type; }
    Vec2 screenSize() const;

    // Controls at a rect, relative to the current area.
    void Box(Rect rect, std::string_view text = {}, const DevGuiStyle* style = nullptr);
    void Label(Rect rect, std::string_view text, const DevGuiStyle* style = nullptr);
    bool Button(Rect rect, std::string_view text, const DevGuiStyle* style = nullptr);
    std::string TextField(Rect rect, std::string_view text, int maxLength = -1, const DevGuiStyle* style = nullptr);
    bool Toggle(Rect rect, bool value, std::string_view text, const DevGuiStyle* style = nullptr);
    void BeginArea(Rect rect);  // also a column for the automatic layout
    void EndArea();

    // Controls placed by the automatic layout, top to bottom in the current column.
    void Box(std::string_view text, DevGuiOptions options, const DevGuiStyle* style = nullptr);
    void Label(std::string_view text, DevGuiOptions options = {}, const DevGuiStyle* style = nullptr);
    bool Button(std::string_view text, DevGuiOptions options = {}, const DevGuiStyle* style = nullptr);
    std::string TextField(std::string_view text, DevGuiOptions options = {}, int maxLength = -1);
    bool Toggle(bool value, std::string_view text, DevGuiOptions options = {});
    void BeginHorizontal();
    void EndHorizontal();
    void BeginVertical();
    void EndVertical();
    void Space(float pixels);
    void FlexibleSpace();
    // A column clipped to its height; the wheel over it scrolls. Returns the new scroll position.
    Vec2 BeginScrollView(Vec2 scroll, DevGuiOptions options = {});
    void EndScrollView();

    const std::vector<DevGuiCommand>& commands() const { return commands_; }  // of the last drawing pass
    Rect ToScreenRect(const Rect& guiRect) const;  // bottom-left origin

    // Called by the event system.
    void QueuePointer(bool down, Vec2 screenPoint);
    void QueueScroll(Vec2 screenPoint, Vec2 delta);
    void QueueText(std::string_view text);
    void QueueKey(UiKey key);
    void RunFrame(World& world);

private:
    struct Event {
        DevGuiEvent type = DevGuiEvent::Repaint;
        Vec2 position{0, 0};  // GUI coordinates
        Vec2 delta{0, 0};
        std::string text;
        UiKey key = UiKey::Enter;
    };
    enum class EntryKind { Control, Space, Flexible, Column, Row, Area, Scroll };
    struct Entry {
        EntryKind kind = EntryKind::Control;
        Vec2 want{0, 0};       // fixed or content size
        bool stretch = true;   // a control that widens to fill its row or column
        Rect rect;             // GUI coordinates, after layout
        Vec2 contentSize{0, 0};
        Vec2 scroll{0, 0};
        std::vector<int> children;
    };
    struct ControlId {
        uint64_t client = 0;
        int id = 0;
        bool operator==(const ControlId&) const = default;
    };

    void RunPass(DevGuiClient& client, uint64_t clientKey, Event& event);
    std::vector<DevGuiClient*> found_;  // kept between frames, so a frame allocates nothing
    std::vector<std::pair<DevGuiClient*, uint64_t>> clients_;
    Rect Place(EntryKind kind, Vec2 want, bool stretch);  // the next automatic rect
    int Open(EntryKind kind, Vec2 want);
    void Close();
    Vec2 Measure(int index);
    void Arrange(int index, Rect rect);
    Vec2 ContentSize(std::string_view text, const DevGuiStyle& style, DevGuiOptions options, float extraWidth = 0) const;
    static bool Spacer(EntryKind kind);
    bool Clicked(Rect rect, ControlId id);  // pressed and released over it
    Rect Offset(Rect rect) const;
    bool Inside(Rect rect) const;
    void Use() { event_.type = DevGuiEvent::Used; }
    ControlId NextId() { return {client_, ++lastId_}; }
    void Draw(DevGuiControl kind, Rect rect, std::string_view text, const DevGuiStyle* style, bool on = false,
              bool pressed = false, bool focused = false);

    const EventSystem& events_;
    std::vector<Event> queue_;
    std::vector<DevGuiCommand> commands_, drawing_;
    Event event_;
    bool layoutPass_ = false;
    uint64_t client_ = 0;
    int lastId_ = 0;
    ControlId hot_, keyboard_;
    bool keyboardClaimed_ = false;
    std::vector<Entry> entries_;
    std::vector<int> open_;      // entries of the groups being filled
    size_t cursor_ = 0;          // next entry while replaying the layout
    std::vector<Vec2> offsets_;  // origins of the areas
    std::vector<Rect> clips_;
};

}  // namespace tolvan
