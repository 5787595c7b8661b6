/*
 * Serves one JSON description, read on first use, as sections, picture lists and colours. Missing
 * or malformed entries become an empty object, a shorter list or the caller's fallback, so callers
 * can chain Section() into Pictures() without checks.
 */
#include "scenes/LooksAssets.h"

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/ui/SpriteSheet.h"

namespace tolvan::scenes::LooksAssets {

using Json = nlohmann::json;

const Json& Data() {
    // A failed read is kept like a good one, so the file is not tried again in this process.
    static const Json data = [] {
        auto loaded = Resources::LoadJson("Looks/Looks.json");
        if (loaded && loaded->is_object()) return std::move(*loaded);
        Log::Error("Looks/Looks.json is missing or not an object: cars and tracks keep their plain looks");
        return Json::object();
    }();
    return data;
}

const Json& Section(const char* name) {
    // Static because a reference to it is returned.
    static const Json empty = Json::object();
    const Json& data = Data();
    auto it = data.find(name);
    return it != data.end() && it->is_object() ? *it : empty;
}

std::shared_ptr<Texture2D> Picture(const std::string& name) {
    if (name.empty()) return nullptr;
    return SpriteSheet::Picture("Looks/" + name + ".png").texture;
}

std::vector<std::shared_ptr<Texture>> Pictures(const Json& section, const char* field) {
    std::vector<std::shared_ptr<Texture>> pictures;
    auto it = section.find(field);
    if (it == section.end() || !it->is_array()) return pictures;
    // Skipped entries close up: in ["A", 3, "B"], B's picture comes second, so positions need not
    // match the list's.
    for (const Json& name : *it)
        if (name.is_string())
            if (auto p = Picture(name.get<std::string>())) pictures.push_back(std::move(p));
    return pictures;
}

Color ColorOf(const Json& value, Color fallback) {
    if (!value.is_array() || value.size() < 3 || value.size() > 4) return fallback;
    // Checked before reading, since get<float>() throws on a string.
    for (const Json& v : value)
        if (!v.is_number()) return fallback;
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
            value.size() == 4 ? value[3].get<float>() : 1.0f};
}

}  // namespace tolvan::scenes::LooksAssets
