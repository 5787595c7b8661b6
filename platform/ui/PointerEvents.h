#pragma once
// What a press, a drag or a key tells a widget, and the handler interfaces widgets
// implement to hear it. The event system looks for a handler on the object under the
// pointer, then on its parents, so a child image can carry its button's clicks.
#include <string_view>

#include "platform/core/math.h"
#include "platform/engine/Ref.h"

namespace tolvan {

class SceneObject;

enum class UiKey { Backspace, Delete, Enter, Escape, Left, Right, Home, End, Tab };

struct PointerEventData {
    int pointerId = 0;
    Vec2 position{0, 0};        // screen pixels, origin bottom-left
    Vec2 pressPosition{0, 0};
    Vec2 delta{0, 0};           // since the last event of this pointer
    Vec2 scrollDelta{0, 0};
    Ref<SceneObject> hitObject;     // the topmost raycast target under the pointer
    Ref<SceneObject> pointerEnter;  // the object the pointer is over, for enter and exit
    Ref<SceneObject> pointerPress;  // the object that took the press
    Ref<SceneObject> pointerDrag;   // the object that takes the drag
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};

class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};

// A click is a press and a release over the same handler, with no drag taken by another object.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};

class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};

class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData& data) = 0;
    virtual void OnEndDrag(PointerEventData&) {}
};

class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(PointerEventData& data) = 0;
};

// Keyboard focus: the event system selects the handler under a press when it accepts.
class SelectHandler {
public:
    virtual ~SelectHandler() = default;
    virtual bool CanSelect() const { return true; }
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
};

// Typing reaches the selected object only.
class TextInputHandler {
public:
    virtual ~TextInputHandler() = default;
    virtual void OnTextInput(std::string_view text) = 0;
    virtual void OnKey(UiKey key) = 0;
    // True while it takes the keyboard (an edit is going on), so keys go to it alone.
    virtual bool TakesKeys() const = 0;
};

}  // namespace tolvan
