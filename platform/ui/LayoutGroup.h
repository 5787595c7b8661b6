#pragma once
// Places the active children in a row or a column: padding, spacing, alignment of the
// block, and whether it sets the children's sizes (from what they ask for) or only moves them.
#include "platform/engine/Component.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiTypes.h"

namespace tolvan {

class LayoutGroup : public Component, public LayoutSource {
public:
    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    bool isVertical() const { return vertical_; }
    void SetLayout(int axis);  // sizes and places the children along one axis
    void AddLayoutSizes(int axis, LayoutSizes& sizes) const override;

protected:
    explicit LayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    LayoutSizes ChildSizes(const SceneObject& child, int axis) const;
    float StartOffset(int axis, float requiredWithoutPadding) const;

    bool vertical_;
};

}  // namespace tolvan
