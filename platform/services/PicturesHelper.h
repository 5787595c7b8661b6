#pragma once
// The desktop's stand-ins for the phone's two gallery classes: the pictures folder an album
// lives in, and the media scan (and gallery refresh) that makes a new file show in the
// gallery, which here only logs, since a desktop's file browser sees files at once.
#include <filesystem>
#include <string_view>

namespace tolvan::PicturesHelper {

// The album's folder in the pictures folder, made when missing; empty when the album is not
// a plain name or the folder cannot be made.
std::filesystem::path GetPicturesFolderPath(std::string_view album);
void MediaScanFile(const std::filesystem::path& file);
void RefreshGallery(const std::filesystem::path& file);

}  // namespace tolvan::PicturesHelper
