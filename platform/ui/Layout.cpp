/*
 * Finds the size an object asks for and the children that take part in layout, and runs fitters
 * and groups down a tree. Rebuild finishes both axes of an object before going to its children,
 * whose rects depend on it.
 */
#include "platform/ui/Layout.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace tolvan::UiLayout {

LayoutSizes SizesOf(const SceneObject& object, int axis) {
    LayoutSizes sizes;
    for (auto& c : object.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* source = dynamic_cast<LayoutSource*>(c.get())) source->AddLayoutSizes(axis, sizes);
    }
    // Read after the other sources because it replaces their values and may lower them. If text
    // prefers 80 and the element says 50, the result is 50; with a minimum of 60 it ends at 60.
    // Zero is a real override, only negative values are skipped.
    if (LayoutElement* e = object.GetComponent<LayoutElement>(); e && e->isActiveAndEnabled()) {
        float min = axis == 0 ? e->minWidth : e->minHeight;
        float preferred = axis == 0 ? e->preferredWidth : e->preferredHeight;
        float flexible = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        if (min >= 0) sizes.min = min;
        if (preferred >= 0) sizes.preferred = preferred;
        if (flexible >= 0) sizes.flexible = flexible;
    }
    sizes.preferred = std::max(sizes.preferred, sizes.min);
    return sizes;
}

std::vector<RectTransform*> LayoutChildren(const SceneObject& parent) {
    std::vector<RectTransform*> out;
    for (auto& child : parent.children()) {
        if (!child->activeInHierarchy() || child->destroyPending()) continue;
        RectTransform* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        LayoutElement* e = child->GetComponent<LayoutElement>();
        if (e && e->isActiveAndEnabled() && e->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

void Rebuild(SceneObject& root) {
    if (!root.activeInHierarchy()) return;
    // Widths first, so text that wraps knows its width before it is asked its height.
    for (int axis = 0; axis < 2; ++axis) {
        // The fitter goes first, so that a size it sets is the one the group then shares out.
        if (auto* fitter = root.GetComponent<ContentSizeFitter>(); fitter && fitter->isActiveAndEnabled())
            fitter->SetLayout(axis);
        if (auto* group = root.GetComponent<LayoutGroup>(); group && group->isActiveAndEnabled()) group->SetLayout(axis);
    }
    for (auto& child : root.children()) Rebuild(*child);
}

}  // namespace tolvan::UiLayout
