#pragma once
// Sizes that layout groups and fitters ask of their children, and the pass that applies
// groups and fitters top-down over a canvas (the event system runs it before every
// pointer event and whenever the widgets are drawn or hit-tested; nothing else needs it).
#include <vector>

namespace tolvan {

class SceneObject;
class RectTransform;

struct LayoutSizes {
    float min = 0;
    float preferred = 0;
    float flexible = 0;
};

// A component that has a size of its own to offer (text, images, groups).
class LayoutSource {
public:
    virtual ~LayoutSource() = default;
    virtual void AddLayoutSizes(int axis, LayoutSizes& sizes) const = 0;  // raises sizes to its own
};

namespace UiLayout {
// What the object asks for along an axis (0 horizontal, 1 vertical); a LayoutElement overrides.
LayoutSizes SizesOf(const SceneObject& object, int axis);
// The active children with a RectTransform that take part in their parent's layout.
std::vector<RectTransform*> LayoutChildren(const SceneObject& parent);
void Rebuild(SceneObject& root);
}  // namespace UiLayout

}  // namespace tolvan
