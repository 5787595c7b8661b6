#pragma once
// Saves picture bytes into the product's album of the pictures folder and has the gallery
// scan the new file.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

class GallerySaver {
public:
    static constexpr std::string_view kHelperClass = "com.brevlin.sshelper.SSHelper";  // the phone's pictures-folder class

    // The written path; empty, with a log line, when the name is not a plain file name or
    // the file could not be written.
    static std::filesystem::path SavePictureToGallery(std::span<const std::uint8_t> bytes, std::string_view filename);
    static std::filesystem::path GetPicturesFolderPath();
};
