#include "platform/ui/SpriteSheet.h"

#include <map>
#include <memory>
#include <set>

#include "platform/assets/AssetCache.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

namespace tolvan::SpriteSheet {

namespace {

// The atlas only: its picture lives in the texture cache, so it can be unloaded while no
// sprite of the sheet is in use and read again when one is asked for.
struct Sheet {
    std::string texturePath;
    std::map<std::string, Sprite, std::less<>> sprites;  // without their texture
};

std::shared_ptr<Texture2D> LoadTexture(const std::string& path) {
    static AssetCache<Texture2D> cache;
    return cache.Get(path, [&path]() -> std::shared_ptr<Texture2D> {
        auto bytes = Resources::LoadBytes(path);
        if (!bytes) {
            Log::Errorf("Picture \"{}\" not found", path);
            return nullptr;
        }
        auto t = std::make_shared<Texture2D>(1, 1);
        if (!t->LoadImage(*bytes, kShippedPictureBudget)) return nullptr;
        t->name = path;
        return t;
    });
}

const Sheet* LoadSheet(const std::string& name) {
    static std::map<std::string, std::unique_ptr<Sheet>> sheets;
    if (auto it = sheets.find(name); it != sheets.end()) return it->second.get();
    auto& slot = sheets[name];
    auto atlas = Resources::LoadJson(name + ".json");
    if (!atlas || !atlas->is_object()) {
        Log::Errorf("Sprite sheet \"{}\" has no atlas", name);
        return nullptr;
    }
    auto sheet = std::make_unique<Sheet>();
    sheet->texturePath = atlas->value("texture", name + ".png");
    if (!LoadTexture(sheet->texturePath)) return nullptr;
    const auto sprites = atlas->value("sprites", nlohmann::json::object());
    for (auto it = sprites.begin(); it != sprites.end(); ++it) {
        const auto& r = it.value();
        if (!r.is_object()) continue;
        Sprite s;
        s.name = it.key();
        s.rect = Rect{r.value("x", 0.0f), r.value("y", 0.0f), r.value("w", 0.0f), r.value("h", 0.0f)};
        s.border = r.value("border", 0.0f);
        sheet->sprites[s.name] = s;
    }
    slot = std::move(sheet);
    return slot.get();
}

}  // namespace

Sprite Get(const std::string& sheetName, const std::string& name) {
    const Sheet* sheet = LoadSheet(sheetName);
    if (!sheet) return Sprite{name, nullptr, {}};
    auto it = sheet->sprites.find(name);
    if (it == sheet->sprites.end()) {
        static std::set<std::string> reported;
        if (reported.insert(sheetName + "/" + name).second) Log::Errorf("Sprite sheet \"{}\" has no \"{}\"", sheetName, name);
        return Sprite{name, nullptr, {}};
    }
    Sprite s = it->second;
    s.texture = LoadTexture(sheet->texturePath);
    return s;
}

Sprite Picture(const std::string& path) {
    Sprite s;
    s.name = path;
    s.texture = LoadTexture(path);
    return s;
}

}  // namespace tolvan::SpriteSheet
