/*
 * Computes the rectangles an image covers: DrawRect fits the sprite's proportions and FilledRect
 * then cuts that down to the filled share.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace tolvan {

void Image::SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

Rect Image::DrawRect() const {
    Rect r = screenRect();
    Vec2 native = sprite.size();
    if (!preserveAspect || native.x <= 0 || native.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    RectTransform* rt = rectTransform();
    Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
    float spriteRatio = native.x / native.y;
    // The sprite is wider than the rect, so the width is kept and the height shrinks. A 200 x 100
    // sprite in a 100 x 100 rect gets height 50, and a pivot of 0.5 moves it up by 25.
    if (spriteRatio > r.width / r.height) {
        float h = r.width / spriteRatio;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        float w = r.height * spriteRatio;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

Rect Image::FilledRect() const {
    Rect r = DrawRect();
    if (type != ImageType::Filled) return r;
    if (fillMethod == FillMethod::Horizontal) {
        // With width 200, amount 0.25 and origin 1, the strip is 50 wide and begins 150 from the
        // left.
        float w = r.width * fillAmount_;
        return {fillOrigin == 1 ? r.xMax() - w : r.x, r.y, w, r.height};
    }
    if (fillMethod == FillMethod::Vertical) {
        float h = r.height * fillAmount_;
        return {r.x, fillOrigin == 1 ? r.yMax() - h : r.y, r.width, h};
    }
    return r;
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    Vec2 native = sprite.size();
    if (!rt || native.x <= 0 || native.y <= 0) return;
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = native;
}

void Image::AddLayoutSizes(int axis, LayoutSizes& sizes) const {
    // Other types ask for no size. The maximum keeps a larger wish already in sizes.
    if (type == ImageType::Simple || type == ImageType::Filled)
        sizes.preferred = std::max(sizes.preferred, sprite.size()[axis]);
}

}  // namespace tolvan
