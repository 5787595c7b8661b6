#pragma once
// A texture shown as it is, render textures included: the picture a camera draws, or the
// "_MainTex" of the widget's material when it holds no texture of its own.
#include <memory>

#include "platform/render/Material.h"
#include "platform/render/Rect.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace tolvan {

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Material> material;
    Rect uvRect{0, 0, 1, 1};  // the part of the texture shown, 0..1 from the bottom left

    std::shared_ptr<Texture> mainTexture() const {
        if (texture) return texture;
        return material ? material->mainTexture() : nullptr;
    }
};

}  // namespace tolvan
