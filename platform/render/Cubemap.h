#pragma once
// A six-faced picture for reflections and skies. A picture's faces come from one file, the
// six side by side in face order; a render target's faces are drawn by cameras and
// probes. Headless the loaded faces are held in memory and each drawing is counted.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Texture.h"

namespace tolvan {

// The engine's face order; a face mask sets bit n for face n.
enum class CubemapFace { PositiveX = 0, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };
inline constexpr int kCubemapFaces = 6;
inline constexpr int kAllCubemapFaces = 0x3f;

class Cubemap : public Texture {
public:
    explicit Cubemap(int size, std::string cubemapName = {}) : size_(size < 1 ? 1 : size) {
        name = std::move(cubemapName);
    }
    int width() const override { return size_; }
    int height() const override { return size_; }

    // Drawn into by cameras and probes rather than read from a file.
    bool isRenderTarget = false;
    // A render target whose drawn faces the window reads back into faces(), for checks.
    bool readBack = false;

    // Each face's pixels, top row first as a viewer inside the cube sees it (up is +Y on the
    // side faces); empty until a picture is loaded, then size x size each.
    const std::array<std::vector<Color32>, kCubemapFaces>& faces() const { return faces_; }
    bool hasPicture() const { return !faces_[0].empty(); }
    // A strip of six square faces (6 x size wide, size high, top row first); false, with
    // the picture left as it was, for any other shape.
    bool SetFaces(int stripWidth, int stripHeight, const std::vector<uint8_t>& rgba);
    // One face's pixels (size x size, top row first); a wrong count is ignored.
    bool SetFace(int face, std::vector<Color32> pixels);
    int updateCount() const { return updates_; }  // how many times a picture was set

    // Drawings so far, per face and in all; the last face drawn (-1 before the first).
    void MarkRendered(int face) {
        if (face < 0 || face >= kCubemapFaces) return;
        ++renders_[static_cast<size_t>(face)];
        ++totalRenders_;
        lastFace_ = face;
    }
    int renders(int face) const { return face >= 0 && face < kCubemapFaces ? renders_[static_cast<size_t>(face)] : 0; }
    int totalRenders() const { return totalRenders_; }
    int lastRenderedFace() const { return lastFace_; }

    // "Cubemaps/<name>.png" from the assets as a picture of the given face size; a missing
    // or misshapen file leaves it without a picture (logged), so a plain sky stands in.
    static std::shared_ptr<Cubemap> Load(const std::string& cubemapName, int size);

private:
    int size_;
    std::array<std::vector<Color32>, kCubemapFaces> faces_;
    int updates_ = 0;
    std::array<int, kCubemapFaces> renders_{};
    int totalRenders_ = 0;
    int lastFace_ = -1;
};

}  // namespace tolvan
