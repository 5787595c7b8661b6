#pragma once
// A flat picture in the world, in the object's local x/y plane, centred on the object:
// what a processor-drawn camera (a painting canvas) draws, back to front by draw order.
#include <memory>

#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"

namespace tolvan {

class SpriteRenderer : public Component {
public:
    Sprite sprite;
    Color color = Color::white();  // multiplies the picture
    int sortingOrder = 0;          // higher orders draw on top; equal orders in creation order
    // A material whose "_MainTex" is drawn instead of the sprite's picture (a background quad).
    std::shared_ptr<Material> material;
    // Size in local units; zero takes the sprite's pixels over its pixels per unit.
    Vec2 size{0, 0};
};

}  // namespace tolvan
