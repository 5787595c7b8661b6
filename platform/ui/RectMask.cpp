/*
 * Narrows a clip area by the screen rect of each enabled mask from the object's parent upwards.
 */
#include "platform/ui/RectMask.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace tolvan {

std::optional<Rect> RectMask::ClipFor(const SceneObject& object) {
    std::optional<Rect> clip;
    for (const SceneObject* o = object.parent(); o; o = o->parent()) {
        RectMask* mask = o->GetComponent<RectMask>();
        if (!mask || !mask->isActiveAndEnabled()) continue;
        Rect r = FrameOf(*o).screenRect();
        // Nested masks leave their overlap: 0 to 100 and 50 to 200 give 50 to 100.
        clip = clip ? Intersection(*clip, r) : r;
    }
    return clip;
}

}  // namespace tolvan
