/*
 * Works out how many screen pixels one canvas unit covers. The outermost canvas alone decides the
 * scale and nested ones ask it. Size divides the screen by that scale, which falls back to 1 when
 * the settings or the screen give no usable ratio.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/ui/EventSystem.h"

namespace tolvan {

void Canvas::Awake() {
    EventSystem::Of(gameObject().world());  // a world with a canvas routes the pointer
}

bool Canvas::isRootCanvas() const {
    for (SceneObject* o = gameObject().parent(); o; o = o->parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

Canvas& Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    // The walk goes on past the first canvas found, so the outermost one wins.
    for (SceneObject* o = gameObject().parent(); o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) root = c;
    return *root;
}

Vec2 Canvas::screenSize() const { return EventSystem::Of(gameObject().world()).screenSize(); }

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) return rootCanvas().scaleFactor();
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1;
    Vec2 screen = screenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // Blending the two ratios in log space keeps a 2x-wide and 2x-tall screen symmetric.
    float logWidth = std::log2(screen.x / referenceResolution.x);
    float logHeight = std::log2(screen.y / referenceResolution.y);
    // A 3840x1080 screen against a 1920x1080 reference gives logs 1 and 0; a match of 0.5 yields
    // 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * Clamp01(matchWidthOrHeight));
}

Vec2 Canvas::size() const { return screenSize() / scaleFactor(); }

}  // namespace tolvan
