/*
 * Measures and places a row or column of children, one axis at a time. AddLayoutSizes sums the
 * children along the row and takes the largest across it; SetLayout uses the same totals to share
 * out the real size. Both read children through ChildSizes, so measuring and placing agree.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace tolvan {

namespace {
float PaddingOn(const RectOffset& p, int axis) { return axis == 0 ? p.horizontal() : p.vertical(); }
float LeadingPadding(const RectOffset& p, int axis) { return axis == 0 ? p.left : p.top; }
}  // namespace

LayoutSizes LayoutGroup::ChildSizes(const SceneObject& child, int axis) const {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    LayoutSizes sizes;
    if (control) {
        sizes = UiLayout::SizesOf(child, axis);
    } else {
        // A child the group doesn't size has equal minimum and preferred sizes, so it counts as
        // neither shrinking nor wanting more.
        sizes.min = sizes.preferred = child.GetComponent<RectTransform>()->sizeDelta[axis];
    }
    // A weight of at least 1; a child that asks for 3 keeps it and gets three times the share.
    if (expand) sizes.flexible = std::max(sizes.flexible, 1.0f);
    return sizes;
}

void LayoutGroup::AddLayoutSizes(int axis, LayoutSizes& out) const {
    float pad = PaddingOn(padding, axis);
    // For a column this is true on axis 0 and false on axis 1; for a row the other way round.
    bool across = vertical_ != (axis == 1);  // the axis across the row or column
    LayoutSizes total{pad, pad, 0};
    auto children = UiLayout::LayoutChildren(gameObject());
    for (RectTransform* child : children) {
        LayoutSizes s = ChildSizes(child->gameObject(), axis);
        if (across) {
            total.min = std::max(total.min, s.min + pad);
            total.preferred = std::max(total.preferred, s.preferred + pad);
            total.flexible = std::max(total.flexible, s.flexible);
        } else {
            total.min += s.min + spacing;
            total.preferred += s.preferred + spacing;
            total.flexible += s.flexible;
        }
    }
    // The loop added a gap per child, one too many. With padding 10 in all, children of 30 and 50
    // and spacing 5: 10 + 35 + 55 - 5 = 95.
    if (!across && !children.empty()) {
        total.min -= spacing;
        total.preferred -= spacing;
    }
    total.preferred = std::max(total.min, total.preferred);
    out.min = std::max(out.min, total.min);
    out.preferred = std::max(out.preferred, total.preferred);
    out.flexible = std::max(out.flexible, total.flexible);
}

// Takes the size without padding and adds it here. In a size of 200 with 10 on each side, a
// centred block of 100 starts at 10 + (200 - 120) * 0.5 = 50.
float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
    float required = requiredWithoutPadding + PaddingOn(padding, axis);
    float available = GetComponent<RectTransform>()->size()[axis];
    float alignment = axis == 0 ? AnchorFactors(childAlignment).x : 1 - AnchorFactors(childAlignment).y;
    return LeadingPadding(padding, axis) + (available - required) * alignment;
}

void LayoutGroup::SetLayout(int axis) {
    RectTransform* self = GetComponent<RectTransform>();
    if (!self) return;
    float size = self->size()[axis];
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    // Offsets run from the left edge and from the top edge.
    float alignment = axis == 0 ? AnchorFactors(childAlignment).x : 1 - AnchorFactors(childAlignment).y;
    bool across = vertical_ != (axis == 1);
    RectEdge edge = axis == 0 ? RectEdge::Left : RectEdge::Top;
    auto children = UiLayout::LayoutChildren(gameObject());

    // A child that keeps its own size is aligned within its cell: one of 40 in a cell of 80 at 10,
    // centred, goes to 30.
    auto place = [&](RectTransform& child, float pos, float childSize, float cell) {
        if (control) {
            child.SetInsetAndSizeFromParentEdge(edge, pos, childSize);
        } else {
            float own = child.sizeDelta[axis];
            child.SetInsetAndSizeFromParentEdge(edge, pos + (cell - own) * alignment, own);
        }
    };

    if (across) {
        float inner = size - PaddingOn(padding, axis);
        for (RectTransform* child : children) {
            LayoutSizes s = ChildSizes(child->gameObject(), axis);
            // With 180 inside the padding, a child preferring 100 gets 100 if it isn't flexible
            // and 180 if it is. It never gets less than its minimum.
            float required = std::clamp(inner, s.min, s.flexible > 0 ? std::max(size, s.min) : s.preferred);
            place(*child, StartOffset(axis, required), required, required);
        }
        return;
    }

    LayoutSizes total;
    AddLayoutSizes(axis, total);
    float pos = LeadingPadding(padding, axis);
    float flexibleShare = 0;
    float surplus = size - total.preferred;
    if (surplus > 0) {
        // Alignment matters only when no child is flexible, since otherwise the children use up
        // the surplus. The padding comes off because StartOffset adds it again.
        if (total.flexible == 0) pos = StartOffset(axis, total.preferred - PaddingOn(padding, axis));
        else flexibleShare = surplus / total.flexible;
    }
    // Short of room, every child shrinks from its preferred towards its minimum alike.
    float towardsPreferred = 1;
    // The test avoids dividing by zero. With totals of 100 and 200 in a size of 150 the factor is
    // 0.5, so a child of 20 to 60 gets 40. Below the total minimum it is 0 and the children
    // overrun the group.
    if (total.min != total.preferred) towardsPreferred = Clamp01((size - total.min) / (total.preferred - total.min));
    for (RectTransform* child : children) {
        LayoutSizes s = ChildSizes(child->gameObject(), axis);
        float childSize = s.min + (s.preferred - s.min) * towardsPreferred + s.flexible * flexibleShare;
        place(*child, pos, childSize, childSize);
        pos += childSize + spacing;
    }
}

}  // namespace tolvan
