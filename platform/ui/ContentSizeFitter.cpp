/*
 * Resizes the object's own rect along one axis to its content's minimum or preferred size.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

namespace tolvan {

// Axis 0 reads horizontalFit, any other value verticalFit; each axis needs its own call.
void ContentSizeFitter::SetLayout(int axis) {
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    RectTransform* rt = GetComponent<RectTransform>();
    if (mode == FitMode::Unconstrained || !rt) return;
    LayoutSizes sizes = UiLayout::SizesOf(gameObject(), axis);
    rt->SetSizeWithCurrentAnchors(axis, mode == FitMode::MinSize ? sizes.min : sizes.preferred);
}

}  // namespace tolvan
