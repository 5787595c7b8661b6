#pragma once
// A named picture the UI draws: a whole texture or a part of one. Widgets that only know
// the name (a texture not loaded headless) still keep it, so the window can look it up.
#include <memory>
#include <string>

#include "platform/render/Rect.h"
#include "platform/render/Texture2D.h"

namespace tolvan {

struct Sprite {
    std::string name;
    std::shared_ptr<Texture2D> texture;
    Rect rect;  // pixels of the texture it covers; an empty rect covers the whole texture
    float border = 0;  // pixels at each edge that a sliced image keeps unstretched
    float pixelsPerUnit = 100;  // a sprite drawn in the world is its pixels over this, in units

    bool empty() const { return name.empty() && !texture; }
    // Its size in pixels, for aspect-keeping images; zero when neither rect nor texture says.
    Vec2 size() const {
        if (rect.width > 0 && rect.height > 0) return rect.size();
        if (texture) return {static_cast<float>(texture->width()), static_cast<float>(texture->height())};
        return {0, 0};
    }
    friend bool operator==(const Sprite& a, const Sprite& b) {
        return a.name == b.name && a.texture == b.texture && a.rect == b.rect && a.border == b.border &&
               a.pixelsPerUnit == b.pixelsPerUnit;
    }
};

}  // namespace tolvan
