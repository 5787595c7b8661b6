#pragma once
// The root of a UI tree on the screen. Its widgets are laid out in canvas units: with
// ScaleWithScreenSize the reference resolution maps onto the screen, so a HUD made for
// 1920x1080 keeps its proportions at any size.
#include "platform/core/math.h"
#include "platform/engine/Component.h"

namespace tolvan {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
public:
    int sortingOrder = 0;           // higher draws on top and takes the pointer first
    bool overrideSorting = false;   // a nested canvas that sorts as a layer of its own
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0;   // 0 scales by the width, 1 by the height, between blends
    float constantScaleFactor = 1;  // for ConstantPixelSize

    void Awake() override;

    bool isRootCanvas() const;      // no canvas above it
    Canvas& rootCanvas() const;
    bool sortsAsLayer() const { return isRootCanvas() || overrideSorting; }
    Vec2 screenSize() const;
    float scaleFactor() const;      // screen pixels per canvas unit (of the root canvas)
    Vec2 size() const;              // the root canvas's extent in canvas units
};

}  // namespace tolvan
