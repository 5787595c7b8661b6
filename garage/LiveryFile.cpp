/*
 * Turns a car and slot into a gallery file and moves pictures in and out of it. Read and Write
 * both take the name from FileName, so a picture is found again under the same numbers and album.
 */
#include "garage/LiveryFile.h"

#include "platform/core/Log.h"
#include "platform/services/Gallery.h"

using namespace tolvan;

namespace LiveryFile {

std::string Album() { return std::string(Gallery::kProductName) + "_Livery"; }

std::optional<std::string> FileName(int car, int slot) {
    // Car 12, slot 3 gives "Livery_123.png". Were slot 23 allowed, car 1 would claim the same
    // name.
    if (car < 0 || slot < 0 || slot >= kSlots) return std::nullopt;
    return "Livery_" + std::to_string(car) + std::to_string(slot) + ".png";
}

std::shared_ptr<Texture2D> Read(int car, int slot, int maxSize, const std::string& album) {
    const auto name = FileName(car, slot);
    if (!name) return nullptr;
    const std::filesystem::path path = Gallery::SavePath(album, *name);
    // A file not recognised as a picture stops here and never reaches the decoder.
    if (path.empty() || Gallery::GetImageProperties(path).mimeType.empty()) return nullptr;
    return Gallery::LoadImageAtPath(path, kBudget, maxSize, true, true, false);
}

std::optional<std::filesystem::path> Write(int car, int slot, const Texture2D& picture, const std::string& album) {
    const auto name = FileName(car, slot);
    if (!name) {
        Log::Warningf("Livery slot {} of car {} does not exist; nothing is stored", slot, car);
        return std::nullopt;
    }
    // Encoding comes before saving, so a failure leaves the slot's earlier picture in place.
    const auto png = picture.EncodeToPNG();
    if (png.empty()) {
        Log::Warningf("Livery {} could not be encoded; nothing is stored", *name);
        return std::nullopt;
    }
    return Gallery::SaveImageToGallery(png, album, *name);
}

}  // namespace LiveryFile
