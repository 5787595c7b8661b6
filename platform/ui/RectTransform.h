#pragma once
// The rectangle of a UI object, placed relative to its parent's rectangle the way anchors
// work: anchorMin/anchorMax pick fractions of the parent, sizeDelta adds to their span,
// anchoredPosition moves the pivot from the anchors' reference point. Objects with no
// RectTransform take their parent's rectangle.
#include <string>

#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/ui/UiTypes.h"

namespace tolvan {

class Canvas;

// How an object's rectangle maps to the screen: its size in its own units, the screen
// point of its bottom-left corner, and screen pixels per unit (canvas and object scales).
struct RectFrame {
    Vec2 size{0, 0};
    Vec2 origin{0, 0};
    Vec2 scale{1, 1};

    Rect screenRect() const;
    Vec2 ToScreen(Vec2 local) const { return origin + local * scale; }  // local from the bottom-left corner
    Vec2 ToLocal(Vec2 screen) const;
};

RectFrame FrameOf(const SceneObject& object);

enum class RectEdge { Left, Right, Top, Bottom };

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // A new child object of parent with a RectTransform.
    static RectTransform& Create(SceneObject& parent, std::string name);

    RectFrame frame() const { return FrameOf(gameObject()); }
    Rect ScreenRect() const { return frame().screenRect(); }
    Vec2 size() const { return frame().size; }
    Rect rect() const;           // in own units around the pivot: x = -pivot.x * width
    Vec2 parentSize() const;     // the rectangle it is placed in, in parent units
    bool ContainsScreenPoint(Vec2 screenPoint) const { return ScreenRect().Contains(screenPoint); }
    Canvas* canvas() const;

    void SetAnchors(Vec2 min, Vec2 max) { anchorMin = min, anchorMax = max; }
    // Anchors at the parent's corners, edges inset from the parent's edges.
    void Stretch(const RectOffset& inset = {});
    Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2{1, 1} - pivot); }
    void SetOffsets(Vec2 min, Vec2 max);
    void SetSizeWithCurrentAnchors(int axis, float size);  // axis 0 width, 1 height
    // Anchors to one parent edge, at an inset from it, with a fixed size along that axis.
    void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);
};

}  // namespace tolvan
