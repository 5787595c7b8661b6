/*
 * Finds and makes an album's folder by way of Gallery::SavePath, and logs the scan and refresh
 * calls.
 */
#include "platform/services/PicturesHelper.h"

#include <system_error>

#include "platform/core/Log.h"
#include "platform/services/Gallery.h"

namespace tolvan::PicturesHelper {

namespace fs = std::filesystem;

fs::path GetPicturesFolderPath(std::string_view album) {
    // The "x" is a throwaway file name: SavePath gives the album's folder plus "x", and
    // parent_path drops it. A refused album gives an empty path, whose parent is empty too.
    const fs::path folder = Gallery::SavePath(album, "x").parent_path();
    if (folder.empty()) {
        Log::Errorf("Pictures folder: \"{}\" is not a plain album name", album);
        return {};
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        Log::Errorf("Pictures folder: cannot make {}: {}", folder.string(), error.message());
        return {};
    }
    return folder;
}

void MediaScanFile(const fs::path& file) { Log::Infof("Media scan: {}", file.string()); }

void RefreshGallery(const fs::path& file) { Log::Infof("Gallery refresh: {}", file.string()); }

}  // namespace tolvan::PicturesHelper
