#pragma once
// Anything the UI draws. Graphics draw in hierarchy order within their canvas (parents
// before children, siblings in order), and the topmost raycast target takes the pointer.
#include <optional>

#include "platform/engine/Component.h"
#include "platform/render/Color.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiTypes.h"

namespace tolvan {

class Canvas;
class RectTransform;

class Graphic : public Component, public LayoutSource {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;          // the nearest canvas above, or null
    Rect screenRect() const;
    std::optional<Rect> clipRect() const;  // from the masks above
    float inheritedAlpha() const;    // the canvas groups' alpha

    // The colour to draw with: color, the tint of the widget driving it, the groups' alpha.
    Color drawColor() const;
    Color tint() const { return tint_; }
    void SetTint(Color tint) { tint_ = tint; }

    // Takes the pointer: a raycast target, active and enabled, not let through by a group.
    bool IsRaycastTarget() const;
    virtual bool Raycast(Vec2 screenPoint) const;  // inside its rect and its clip

    void AddLayoutSizes(int, LayoutSizes&) const override {}

private:
    Color tint_ = Color::white();
};

}  // namespace tolvan
