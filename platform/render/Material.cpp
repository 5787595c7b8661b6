/*
 * Reads and writes a material's named properties, held in one map per type. Getters go through
 * Lookup and fall back to a default for an unknown name, while setters create the entry if it is
 * missing. Colours and vectors can stand in for each other when read.
 */
#include "platform/render/Material.h"

namespace tolvan {

namespace {
// Returns a pointer into the map, or null when the key is absent, so a getter can tell unset from
// a stored zero. Unlike operator[], it never adds an entry.
template <typename Map>
auto Lookup(const Map& map, std::string_view key) -> const typename Map::mapped_type* {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}
}  // namespace

bool Material::HasProperty(std::string_view p) const {
    return Lookup(floats_, p) || Lookup(colors_, p) || Lookup(vectors_, p) || Lookup(textures_, p);
}

float Material::GetFloat(std::string_view p) const {
    const float* v = Lookup(floats_, p);
    return v ? *v : 0.0f;
}
void Material::SetFloat(std::string_view p, float value) { floats_[std::string(p)] = value; }

Color Material::GetColor(std::string_view p) const {
    if (const Color* c = Lookup(colors_, p)) return *c;
    // A name set only as a vector still reads as a colour. If it was set both ways, both values
    // exist and the colour wins here, the vector in GetVector.
    if (const Vec4* v = Lookup(vectors_, p)) return Color::FromVec4(*v);
    return Color::white();
}
void Material::SetColor(std::string_view p, Color value) { colors_[std::string(p)] = value; }

Vec4 Material::GetVector(std::string_view p) const {
    if (const Vec4* v = Lookup(vectors_, p)) return *v;
    if (const Color* c = Lookup(colors_, p)) return c->ToVec4();
    return Vec4(0);
}
void Material::SetVector(std::string_view p, Vec4 value) { vectors_[std::string(p)] = value; }

std::shared_ptr<Texture> Material::GetTexture(std::string_view p) const {
    const TextureSlot* t = Lookup(textures_, p);
    return t ? t->texture : nullptr;
}
void Material::SetTexture(std::string_view p, std::shared_ptr<Texture> texture) {
    // Replaces only the texture; an offset or scale set earlier under this name stays.
    textures_[std::string(p)].texture = std::move(texture);
}
Vec2 Material::GetTextureOffset(std::string_view p) const {
    const TextureSlot* t = Lookup(textures_, p);
    return t ? t->offset : Vec2(0);
}
void Material::SetTextureOffset(std::string_view p, Vec2 offset) { textures_[std::string(p)].offset = offset; }
Vec2 Material::GetTextureScale(std::string_view p) const {
    const TextureSlot* t = Lookup(textures_, p);
    return t ? t->scale : Vec2(1);
}
void Material::SetTextureScale(std::string_view p, Vec2 scale) { textures_[std::string(p)].scale = scale; }

// Replaces the properties and keywords whole, so names missing from the other material vanish
// here. The name, shader and render queue stay, and textures are shared, not duplicated.
void Material::CopyPropertiesFrom(const Material& other) {
    floats_ = other.floats_;
    colors_ = other.colors_;
    vectors_ = other.vectors_;
    textures_ = other.textures_;
    keywords_ = other.keywords_;
}

}  // namespace tolvan
