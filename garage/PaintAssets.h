#pragma once
// The paint shop's pictures (assets/Garage/Paint.json, drawn by scripts/make_paint.py): the
// preset liveries, one rust picture per car, the glass decals, the neon shapes and the
// categories' pictures. The shop and every car read the same lists, so a stored index
// means the same picture on both sides.
#include <memory>
#include <vector>

#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/render/Texture2D.h"

namespace Vrak::PaintAssets {

using TextureList = std::vector<std::shared_ptr<tolvan::Texture>>;

const TextureList& Liveries();
const TextureList& GlassDecals();
const TextureList& NeonShapes();
// The rust of a car by its index in the menu's list; cars past the pictures reuse them in turn.
std::shared_ptr<tolvan::Texture> Rust(int car);
const std::vector<tolvan::Sprite>& CategoryPictures();
std::shared_ptr<tolvan::Texture> NeonFalloff();
std::shared_ptr<tolvan::Texture2D> Shadow();  // a car's soft ground shadow

}  // namespace Vrak::PaintAssets
