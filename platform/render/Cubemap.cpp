/*
 * Fills a cubemap's six faces from one strip or a face at a time, and loads strips from the
 * assets. Both setters check sizes before touching any pixels and raise the update count only on
 * success, so a refused call leaves the old picture and count alone.
 */
#include "platform/render/Cubemap.h"

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/render/ImageCodec.h"

namespace tolvan {

bool Cubemap::SetFaces(int stripWidth, int stripHeight, const std::vector<uint8_t>& rgba) {
    const int side = stripHeight;
    if (side < 1 || stripWidth != side * kCubemapFaces ||
        rgba.size() != static_cast<size_t>(stripWidth) * static_cast<size_t>(stripHeight) * 4)
        return false;
    // The strip's height replaces the size given at construction, so a cubemap from Load keeps the
    // requested size only when no picture was set.
    size_ = side;
    for (int f = 0; f < kCubemapFaces; ++f) {
        auto& face = faces_[static_cast<size_t>(f)];
        face.resize(static_cast<size_t>(side) * static_cast<size_t>(side));
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // With side 2 the strip is 12 pixels wide: face 1 at x 0, y 1 is pixel 1 * 12 + 2
                // = 14, so byte 56.
                const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(stripWidth) + static_cast<size_t>(f * side + x)) * 4;
                face[static_cast<size_t>(y) * static_cast<size_t>(side) + static_cast<size_t>(x)] =
                    Color32{rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
            }
    }
    ++updates_;
    return true;
}

bool Cubemap::SetFace(int face, std::vector<Color32> pixels) {
    if (face < 0 || face >= kCubemapFaces || pixels.size() != static_cast<size_t>(size_) * static_cast<size_t>(size_)) return false;
    faces_[static_cast<size_t>(face)] = std::move(pixels);
    // hasPicture() looks at face 0 alone, so faces not yet set become opaque black at full size;
    // setting face 3 first still gives a whole picture.
    for (auto& other : faces_)
        if (other.empty()) other.assign(static_cast<size_t>(size_) * static_cast<size_t>(size_), Color32{0, 0, 0, 255});
    ++updates_;
    return true;
}

std::shared_ptr<Cubemap> Cubemap::Load(const std::string& cubemapName, int size) {
    auto cube = std::make_shared<Cubemap>(size, cubemapName);
    const std::string path = "Cubemaps/" + cubemapName + ".png";
    auto bytes = Resources::LoadBytes(path);
    if (!bytes) {
        Log::Warningf("Cubemap picture \"{}\" not found; a plain sky stands in", path);
        return cube;
    }
    std::string why;
    auto image = DecodeImage(*bytes, kShippedPictureBudget, &why);
    if (!image) {
        Log::Warningf("Cubemap picture \"{}\" could not be read: {}", path, why);
        return cube;
    }
    if (!cube->SetFaces(image->width, image->height, image->rgba))
        Log::Warningf("Cubemap picture \"{}\" is {}x{}, not six square faces side by side", path, image->width, image->height);
    return cube;
}

}  // namespace tolvan
