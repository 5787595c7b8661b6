#pragma once
// The picture gallery: albums are folders under the user's pictures folder
// ($XDG_PICTURES_DIR, else ~/Pictures). The same album and file name always give the same
// path, so a later save replaces the file and a load finds the last one.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/render/ImageCodec.h"

namespace tolvan {
class Texture2D;
}

namespace tolvan::Gallery {

// The product name that names the game's albums.
inline constexpr std::string_view kProductName = "Tolvan";

std::filesystem::path PicturesFolder();
// Tests point the gallery at a folder of their own; nullopt goes back to the user's.
void SetPicturesFolderOverride(std::optional<std::filesystem::path> folder);

// Where a picture of that album and name lives; empty when the album or the name is not a
// single plain path element (no separators, no "." or "..").
std::filesystem::path SavePath(std::string_view album, std::string_view fileName);

// Writes the bytes into the album under the file name. "{0}" in the name is filled with the
// lowest number from 1 that makes the name new in the album ("Screen1.png", "Screen2.png"),
// so each such save keeps its own picture; a name without it replaces the earlier file. The album folder is made when
// missing. Returns the written path, or nullopt with a log line when the save failed.
std::optional<std::filesystem::path> SaveImageToGallery(std::span<const uint8_t> bytes, std::string_view album,
                                                        std::string_view fileNamePattern);

struct ImageProperties {
    int width = 0;
    int height = 0;
    std::string mimeType;  // empty: no picture at that path
};
ImageProperties GetImageProperties(const std::filesystem::path& path);

// The picture at the path, scaled down (nearest pixel, keeping its shape) so its longer
// side is at most maxSize (-1: no limit); null with a log line when there is none, or when
// its header claims more than the budget (it is then not decoded).
// Textures here are always readable; the flags are kept for callers that name them.
std::shared_ptr<Texture2D> LoadImageAtPath(const std::filesystem::path& path, const PixelBudget& budget, int maxSize = -1,
                                           bool markTextureNonReadable = true, bool generateMipmaps = true,
                                           bool linearColorSpace = false);

enum class Permission { Denied, Granted, ShouldAsk };
std::string_view PermissionName(Permission p);  // "Denied", "Granted", "ShouldAsk"
// A desktop never asks: granted when the pictures folder can be made or exists.
Permission CheckPermission();

}  // namespace tolvan::Gallery
