/*
 * Loads the paint shop's picture lists from one JSON file and hands them out by reference. Each
 * list is built on its first request, through Sprites and, where only textures are needed,
 * Textures, and is then kept for the rest of the run. Callers can therefore hold on to the
 * references.
 */
#include "garage/PaintAssets.h"

#include <string>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/ui/SpriteSheet.h"

namespace Vrak::PaintAssets {
namespace {

using Json = nlohmann::json;
using namespace tolvan;

const Json& Data() {
    // A failed load is kept as well, as an empty object, so the error is logged once and the lists
    // come out empty.
    static const Json data = [] {
        auto loaded = Resources::LoadJson("Garage/Paint.json");
        if (loaded && loaded->is_object()) return std::move(*loaded);
        Log::Error("Garage/Paint.json is missing or not an object: the paint shop offers no liveries, rust, decals or shapes");
        return Json::object();
    }();
    return data;
}

std::vector<Sprite> Sprites(const char* field) {
    std::vector<Sprite> sprites;
    auto it = Data().find(field);
    // A field that is absent or not an array gives an empty list, with no log.
    if (it == Data().end() || !it->is_array()) return sprites;
    for (const Json& name : *it) {
        if (!name.is_string()) continue;
        Sprite s = SpriteSheet::Picture("Garage/" + name.get<std::string>() + ".png");
        if (!s.texture) {
            Log::Errorf("Garage/{}.png is missing: the paint shop's list \"{}\" stops before it", name.get<std::string>(), field);
            break;  // a gap would shift every later index
        }
        s.name = name.get<std::string>();
        sprites.push_back(std::move(s));
    }
    return sprites;
}

TextureList Textures(const char* field) {
    TextureList list;
    // The order of the names is kept, so a texture's index is its sprite's index.
    for (const Sprite& s : Sprites(field)) list.push_back(s.texture);
    return list;
}

}  // namespace

const TextureList& Liveries() {
    static const TextureList list = Textures("liveries");
    return list;
}
const TextureList& GlassDecals() {
    static const TextureList list = Textures("glassDecals");
    return list;
}
const TextureList& NeonShapes() {
    static const TextureList list = Textures("neonShapes");
    return list;
}
std::shared_ptr<Texture> Rust(int car) {
    static const TextureList list = Textures("rust");
    // The empty list must be caught before the remainder below, which would divide by zero, and a
    // negative index would turn into a huge one in the cast. With 5 pictures, car 7 gets picture 7
    // % 5 = 2.
    if (list.empty() || car < 0) return nullptr;
    return list[static_cast<size_t>(car) % list.size()];
}
const std::vector<Sprite>& CategoryPictures() {
    static const std::vector<Sprite> list = Sprites("categories");
    return list;
}
std::shared_ptr<Texture> NeonFalloff() {
    static const std::shared_ptr<Texture> picture = SpriteSheet::Picture("Looks/NeonFalloff.png").texture;
    return picture;
}

std::shared_ptr<Texture2D> Shadow() {
    static const std::shared_ptr<Texture2D> picture = SpriteSheet::Picture("Looks/Shadow.png").texture;
    return picture;
}

}  // namespace Vrak::PaintAssets
