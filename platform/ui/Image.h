#pragma once
// A sprite (or a plain colour when it has none), optionally filled only in part, as bars
// and radial timers are.
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace tolvan {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
public:
    Sprite sprite;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Radial360;
    bool fillClockwise = true;
    int fillOrigin = 0;  // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; radial: the starting edge

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to [0, 1]

    // The screen rect the sprite covers: the rect, narrowed to the sprite's aspect when asked.
    Rect DrawRect() const;
    // For Filled Horizontal and Vertical: the part of DrawRect shown. Otherwise DrawRect.
    Rect FilledRect() const;
    void SetNativeSize();  // the sprite's pixel size as the rect's size
    void AddLayoutSizes(int axis, LayoutSizes& sizes) const override;

private:
    float fillAmount_ = 1;
};

}  // namespace tolvan
