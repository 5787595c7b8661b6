#pragma once
// Clips everything below this object to its rectangle, for drawing and for the pointer
// (a scroll view's viewport).
#include <optional>

#include "platform/engine/Component.h"
#include "platform/ui/UiTypes.h"

namespace tolvan {

class SceneObject;

class RectMask : public Component {
public:
    // The screen area left visible by the masks above the object (not its own); none when unmasked.
    static std::optional<Rect> ClipFor(const SceneObject& object);
};

}  // namespace tolvan
