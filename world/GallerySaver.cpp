/*
 * Writes picture bytes into the product's folder in a fixed order: name check, write, close, media
 * scan. A refused name or failed write is logged and returns an empty path before the scan.
 */
#include "world/GallerySaver.h"

#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/services/Gallery.h"
#include "platform/services/PicturesHelper.h"

using namespace tolvan;
namespace fs = std::filesystem;

fs::path GallerySaver::GetPicturesFolderPath() { return PicturesHelper::GetPicturesFolderPath(Gallery::kProductName); }

fs::path GallerySaver::SavePictureToGallery(std::span<const std::uint8_t> bytes, std::string_view filename) {
    std::string name(filename);
    // The match is case-sensitive, so "a.PNG" becomes "a.PNG.png".
    if (!name.ends_with(".png")) name += ".png";
    const fs::path folder = GetPicturesFolderPath();
    if (folder.empty() || Gallery::SavePath(Gallery::kProductName, name).empty()) {
        Log::Errorf("Not saved to the gallery: \"{}\" is not a plain file name", filename);
        return {};
    }
    const fs::path path = folder / name;
    Log::Info("Saving to: " + path.string());
    // An existing file of the same name is replaced.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        Log::Errorf("Could not write {}", path.string());
        return {};
    }
    // Closing flushes the buffered bytes, which the scan needs to find in the file.
    out.close();
    PicturesHelper::MediaScanFile(path);
    return path;
}
