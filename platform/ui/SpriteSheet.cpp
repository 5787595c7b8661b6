#include "platform/ui/SpriteSheet.h"

#include <map>
#include <memory>
#include <set>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

namespace tolvan::SpriteSheet {

namespace {

struct Sheet {
    std::shared_ptr<Texture2D> texture;
    std::map<std::string, Sprite, std::less<>> sprites;
};

std::shared_ptr<Texture2D> LoadTexture(const std::string& path) {
    static std::map<std::string, std::shared_ptr<Texture2D>> cache;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::shared_ptr<Texture2D> texture;
    if (auto bytes = Resources::LoadBytes(path)) {
        auto t = std::make_shared<Texture2D>(1, 1);
        if (t->LoadImage(*bytes)) {
            t->name = path;
            texture = t;
        }
    } else {
        Log::Errorf("Picture \"{}\" not found", path);
    }
    cache[path] = texture;
    return texture;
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
    sheet->texture = LoadTexture(atlas->value("texture", name + ".png"));
    if (!sheet->texture) return nullptr;
    const auto sprites = atlas->value("sprites", nlohmann::json::object());
    for (auto it = sprites.begin(); it != sprites.end(); ++it) {
        const auto& r = it.value();
        if (!r.is_object()) continue;
        Sprite s;
        s.name = it.key();
        s.texture = sheet->texture;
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
    return it->second;
}

Sprite Picture(const std::string& path) {
    Sprite s;
    s.name = path;
    s.texture = LoadTexture(path);
    return s;
}

}  // namespace tolvan::SpriteSheet
