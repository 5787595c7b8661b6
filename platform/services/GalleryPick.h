#pragma once
// The gallery's pick of one image, as a phone's gallery offers it: the game's file picker
// opened over the pictures folder (its albums included), listing the files of the MIME type
// no bigger than the size limit. The answer comes once, through the callback, with the
// chosen file or nullopt for a cancel; a denied permission opens nothing and calls nothing.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/FilePicker.h"
#include "platform/services/Gallery.h"

namespace tolvan::Gallery {

using MediaPickCallback = std::function<void(std::optional<std::filesystem::path>)>;

// The extensions a MIME type lists: "image/png" .png, "image/jpeg" .jpg and .jpeg,
// "image/*" both; another type lists nothing.
std::vector<std::string> ExtensionsOf(std::string_view mimeType);

// The routine that waits on the picker runs on host and stops with it. maxBytes -1: no limit.
Permission GetImageFromGallery(Component& host, FilePicker& picker, MediaPickCallback callback, std::string title,
                               std::string_view mimeType, std::int64_t maxBytes = -1);

}  // namespace tolvan::Gallery
