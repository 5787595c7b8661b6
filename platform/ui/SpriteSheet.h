#pragma once
// Pictures by name from the assets: a sprite sheet (a PNG with a JSON atlas of named
// pixel rects) or a whole PNG. Loaded once and shared while any sprite holds the picture
// (Resources::UnloadUnusedAssets frees the others); a missing file or name gives an empty
// sprite and one log line.
#include <string>

#include "platform/render/Sprite.h"

namespace tolvan::SpriteSheet {

// "UI/Sprites" + "Lock": the rect "Lock" of the sheet described by UI/Sprites.json.
Sprite Get(const std::string& sheet, const std::string& name);
// A whole picture, e.g. "Menu/Previews/Ovalis.png".
Sprite Picture(const std::string& path);

}  // namespace tolvan::SpriteSheet
