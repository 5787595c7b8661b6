/*
 * Keeps properties in separate maps by type and serves them through getters that give a default
 * instead of failing. The main colour and texture shortcuts and the integer access are thin
 * wrappers over the same maps, so a change made by one route is seen by the other. Copying a
 * material copies its maps but shares the textures they point to.
 */
#pragma once
// A material: a shader name and named properties (floats, colours, textures) that the
// window backend reads when it draws. Shared by pointer between renderers.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/render/Color.h"
#include "platform/render/Texture.h"

namespace tolvan {

// Setters change the object in place, so whoever holds the same pointer sees the change. To alter
// one user alone, copy the material first.
class Material {
public:
    Material() = default;
    explicit Material(std::string shaderName) : shader(std::move(shaderName)) {}

    std::string name;
    std::string shader = "Standard";
    int renderQueue = -1;  // -1: the shader's own

    // The main colour and texture are the "_Color" and "_MainTex" properties.
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    Vec2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(Vec2 o) { SetTextureOffset("_MainTex", o); }
    Vec2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void SetMainTextureScale(Vec2 s) { SetTextureScale("_MainTex", s); }

    bool HasProperty(std::string_view property) const;
    float GetFloat(std::string_view property) const;          // 0 when unset
    void SetFloat(std::string_view property, float value);
    // Cuts the fraction off towards zero: a stored 2.9 reads as 2.
    int GetInt(std::string_view property) const { return static_cast<int>(GetFloat(property)); }
    // Integers live in the float map, so they share names with floats, and beyond 16,777,216 in
    // magnitude not every whole number survives the round trip.
    void SetInt(std::string_view property, int value) { SetFloat(property, static_cast<float>(value)); }
    Color GetColor(std::string_view property) const;          // white when unset
    void SetColor(std::string_view property, Color value);
    Vec4 GetVector(std::string_view property) const;
    void SetVector(std::string_view property, Vec4 value);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    Vec2 GetTextureOffset(std::string_view property) const;
    void SetTextureOffset(std::string_view property, Vec2 offset);
    Vec2 GetTextureScale(std::string_view property) const;    // (1, 1) when unset
    void SetTextureScale(std::string_view property, Vec2 scale);

    // Being in the map is what marks a keyword as enabled; the stored bool is not read, so
    // disabling has to erase the entry.
    void EnableKeyword(std::string_view keyword) { keywords_[std::string(keyword)] = true; }
    void DisableKeyword(std::string_view keyword) { keywords_.erase(std::string(keyword)); }
    bool IsKeywordEnabled(std::string_view keyword) const { return keywords_.count(std::string(keyword)) > 0; }

    void CopyPropertiesFrom(const Material& other);

private:
    // Keeps a texture with its placement under one name. Setting just an offset creates a slot
    // with a null texture and a scale of (1, 1), so the order of the setters does not matter.
    struct TextureSlot {
        std::shared_ptr<Texture> texture;
        Vec2 offset{0, 0};
        Vec2 scale{1, 1};
    };
    // std::less<> lets find take a string_view directly, without building a std::string for each
    // read.
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, Vec4, std::less<>> vectors_;
    std::map<std::string, TextureSlot, std::less<>> textures_;
    std::map<std::string, bool, std::less<>> keywords_;
};

}  // namespace tolvan
