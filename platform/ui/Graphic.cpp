/*
 * Works out where a graphic is drawn, in what colour and whether it takes the pointer, reading the
 * masks and canvas groups afresh on each call.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"

namespace tolvan {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

Rect Graphic::screenRect() const { return FrameOf(gameObject()).screenRect(); }

std::optional<Rect> Graphic::clipRect() const { return RectMask::ClipFor(gameObject()); }

float Graphic::inheritedAlpha() const { return CanvasGroup::Effective(gameObject()).alpha; }

Color Graphic::drawColor() const {
    // The tint is multiplied in here and never written to color, so a widget can change its tint
    // without losing the graphic's own colour.
    Color c = color * tint_;
    c.a *= inheritedAlpha();
    return c;
}

bool Graphic::IsRaycastTarget() const {
    return raycastTarget && isActiveAndEnabled() && CanvasGroup::Effective(gameObject()).blocksRaycasts;
}

bool Graphic::Raycast(Vec2 screenPoint) const {
    if (!screenRect().Contains(screenPoint)) return false;
    // No clip means no mask limits the graphic, not that it is fully hidden.
    std::optional<Rect> clip = clipRect();
    return !clip || clip->Contains(screenPoint);
}

}  // namespace tolvan
