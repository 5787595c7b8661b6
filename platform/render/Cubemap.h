#pragma once
// A six-faced picture for reflections and skies; headless only its name and size are held.
#include <string>

#include "platform/render/Texture.h"

namespace tolvan {

class Cubemap : public Texture {
public:
    explicit Cubemap(int size, std::string cubemapName = {}) : size_(size < 1 ? 1 : size) {
        name = std::move(cubemapName);
    }
    int width() const override { return size_; }
    int height() const override { return size_; }

private:
    int size_;
};

}  // namespace tolvan
