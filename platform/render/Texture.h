#pragma once
// What every picture a material can hold has in common: a name, a size and how it is
// sampled. Textures are shared by pointer between materials, renderers and cameras.
#include <string>

namespace tolvan {

enum class TextureWrapMode { Repeat, Clamp, Mirror };
enum class FilterMode { Point, Bilinear, Trilinear };

class Texture {
public:
    virtual ~Texture() = default;

    std::string name;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    FilterMode filterMode = FilterMode::Bilinear;
    int anisoLevel = 1;

    virtual int width() const = 0;
    virtual int height() const = 0;

protected:
    Texture() = default;
    Texture(const Texture&) = default;
    Texture& operator=(const Texture&) = default;
};

}  // namespace tolvan
