/*
 * Saves picture bytes into album folders under one pictures folder, and reads pictures back as
 * properties or as a texture. A save checks the names, makes the album folder, picks a file name
 * from the pattern and hands the bytes to WriteAtomically, in that order. Save paths and the
 * permission check both start at PicturesFolder, so its override moves them together. Probing and
 * loading take the caller's path as it is.
 */
#include "platform/services/Gallery.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Texture2D.h"

namespace tolvan::Gallery {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path>& Override() {
    static std::optional<fs::path> folder;
    return folder;
}

// Refusing separators and the two dot names keeps a joined path exactly one level below its
// folder.
bool IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == '\0'; });
}

std::optional<std::vector<uint8_t>> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first name from the pattern that is not taken yet: "{0}" becomes 1, 2, ... so a
// freed number is used again.
std::string FillPattern(const fs::path& album, std::string_view pattern) {
    // Only the first "{0}" is filled. With "shot {0}.png" and numbers 1 and 3 taken, the result is
    // "shot 2.png". A pattern without it is returned unchanged even if that file exists, so the
    // save then replaces the file.
    size_t at = pattern.find("{0}");
    if (at == std::string_view::npos) return std::string(pattern);
    std::string head(pattern.substr(0, at)), tail(pattern.substr(at + 3));
    std::string name;
    for (int n = 1;; ++n) {
        name = head + std::to_string(n) + tail;
        std::error_code error;
        // If the check itself fails, exists returns false, so the loop ends with this name instead
        // of running on.
        if (!fs::exists(album / name, error)) return name;
    }
}

// Written beside the target and renamed over it, so a failed write never leaves half a picture.
bool WriteAtomically(const fs::path& path, std::span<const uint8_t> bytes) {
    // The part file lies in the same folder, so the rename stays within one file system. "a.png"
    // is written as "a.png.part".
    fs::path part = path;
    part += ".part";
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Writes are buffered, so a full disk may only show when they are flushed.
        if (!out.flush()) {
            out.close();
            std::error_code ignored;
            fs::remove(part, ignored);
            return false;
        }
    }
    std::error_code error;
    fs::rename(part, path, error);
    if (error) fs::remove(part, error);
    return !error;
}

}  // namespace

fs::path PicturesFolder() {
    // The order matters: the override, then XDG_PICTURES_DIR, then HOME. A variable that is set
    // but empty counts as unset.
    if (Override()) return *Override();
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) return fs::path(xdg);
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / "Pictures";
    return fs::temp_directory_path() / "Pictures";  // no home at all: somewhere writable
}

void SetPicturesFolderOverride(std::optional<fs::path> folder) { Override() = std::move(folder); }

fs::path SavePath(std::string_view album, std::string_view fileName) {
    // An empty path is the sign of a refused name; callers have to test for it.
    if (!IsPlainName(album) || !IsPlainName(fileName)) return {};
    return PicturesFolder() / std::string(album) / std::string(fileName);
}

std::optional<fs::path> SaveImageToGallery(std::span<const uint8_t> bytes, std::string_view album,
                                           std::string_view fileNamePattern) {
    if (bytes.empty()) {
        Log::Errorf("Gallery: nothing to save as \"{}\"", fileNamePattern);
        return std::nullopt;
    }
    // Any plain file name would do here, as only the folder is kept. A refused album gives an
    // empty path, whose parent is empty too, and the next test catches it.
    fs::path folder = SavePath(album, "x").parent_path();
    if (folder.empty() || !IsPlainName(fileNamePattern)) {
        Log::Errorf("Gallery: \"{}\" in album \"{}\" is not a plain file name", fileNamePattern, album);
        return std::nullopt;
    }
    std::error_code error;
    // A folder that already exists is no error, so later saves into the same album pass through
    // here as well.
    fs::create_directories(folder, error);
    if (error) {
        Log::Errorf("Gallery: cannot make the album folder {}: {}", folder.string(), error.message());
        return std::nullopt;
    }
    fs::path path = folder / FillPattern(folder, fileNamePattern);
    if (!WriteAtomically(path, bytes)) {
        Log::Errorf("Gallery: cannot write {}", path.string());
        return std::nullopt;
    }
    Log::Infof("Gallery: saved {}", path.string());
    return path;
}

ImageProperties GetImageProperties(const fs::path& path) {
    std::error_code error;
    // Asked first, so a folder or a missing file gives default properties without being opened.
    if (path.empty() || !fs::is_regular_file(path, error)) return {};
    std::optional<std::vector<uint8_t>> bytes = ReadFile(path);
    if (!bytes) return {};
    std::optional<ImageInfo> info = ProbeImage(*bytes);
    if (!info) return {};
    // The type comes from the probed bytes, not from the file's extension.
    return {info->width, info->height, info->png ? "image/png" : "image/jpeg"};
}

std::shared_ptr<Texture2D> LoadImageAtPath(const fs::path& path, const PixelBudget& budget, int maxSize,
                                           bool markTextureNonReadable,
                                           bool generateMipmaps, bool linearColorSpace) {
    (void)markTextureNonReadable;
    (void)linearColorSpace;
    std::optional<std::vector<uint8_t>> bytes = path.empty() ? std::nullopt : ReadFile(path);
    if (!bytes) {
        Log::Warningf("Gallery: no picture at {}", path.string());
        return nullptr;
    }
    // The 1 by 1 size is only a start; the real size is read from the texture after LoadImage.
    auto texture = std::make_shared<Texture2D>(1, 1, TextureFormat::RGBA32, generateMipmaps);
    texture->name = path.filename().string();
    if (std::string why; !texture->LoadImage(*bytes, budget, &why)) {
        Log::Warningf("Gallery: the picture at {} is not opened: {}", path.string(), why);
        return nullptr;
    }
    int longer = std::max(texture->width(), texture->height());
    // Pictures are only ever made smaller, and a maxSize of 0 or less means no limit.
    if (maxSize > 0 && longer > maxSize) {
        // 4000x3000 with maxSize 1000 becomes 1000x750. The lower bound of 1 keeps very thin
        // pictures alive: 5000x2 would otherwise get height 2 * 1000 / 5000 = 0.
        int w = std::max(1, texture->width() * maxSize / longer), h = std::max(1, texture->height() * maxSize / longer);
        std::vector<Color32> scaled(static_cast<size_t>(w) * h);
        const std::vector<Color32>& source = texture->GetPixels32();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Takes one source pixel for each target pixel, without blending. From width 4000
                // to 1000, x = 3 reads column 12 and the last, x = 999, reads 3996, so the index
                // stays inside the source.
                int sx = x * texture->width() / w, sy = y * texture->height() / h;
                scaled[static_cast<size_t>(y) * w + x] = source[static_cast<size_t>(sy) * texture->width() + sx];
            }
        // Must follow the loop, which still needs the old size and pixels.
        texture->Reinitialize(w, h, TextureFormat::RGBA32, generateMipmaps);
        texture->SetPixels32(scaled);
        texture->Apply();
    }
    return texture;
}

std::string_view PermissionName(Permission p) {
    switch (p) {
        case Permission::Denied: return "Denied";
        case Permission::Granted: return "Granted";
        case Permission::ShouldAsk: return "ShouldAsk";
    }
    // Reached only by a value outside the enum.
    return "Denied";
}

Permission CheckPermission() {
    std::error_code error;
    fs::path folder = PicturesFolder();
    // Asking has a side effect: the pictures folder is created if it is missing. The answer is
    // Granted or Denied, never ShouldAsk.
    fs::create_directories(folder, error);
    return !error && fs::is_directory(folder, error) ? Permission::Granted : Permission::Denied;
}

}  // namespace tolvan::Gallery
