/*
 * Turns a MIME type and a size limit into a file picker request and hands the choice to a
 * callback. The permission check comes first; only when it is granted is the request built and a
 * coroutine started on the host. The return value therefore tells the permission, and the pick
 * itself arrives only through the callback.
 */
#include "platform/services/GalleryPick.h"

#include <system_error>

#include "platform/core/Log.h"

namespace tolvan::Gallery {

namespace fs = std::filesystem;

namespace {
// The parameters are taken by value because the coroutine outlives the call that starts it, and
// references could dangle.
Routine WaitForPick(Ref<FilePicker> picker, FilePickRequest request, MediaPickCallback callback) {
    const std::optional<fs::path> file = co_await picker->Pick(std::move(request));
    if (callback) callback(file);
}
}  // namespace

std::vector<std::string> ExtensionsOf(std::string_view mimeType) {
    if (mimeType == "image/png") return {".png"};
    if (mimeType == "image/jpeg") return {".jpg", ".jpeg"};
    if (mimeType == "image/*") return {".png", ".jpg", ".jpeg"};
    return {};
}

Permission GetImageFromGallery(Component& host, FilePicker& picker, MediaPickCallback callback, std::string title,
                               std::string_view mimeType, std::int64_t maxBytes) {
    const Permission permission = CheckPermission();
    if (permission != Permission::Granted) return permission;
    FilePickRequest request;
    request.title = std::move(title);
    request.loadCaption = "CHOOSE";
    request.filterName = "GALLERY";
    request.extensions = ExtensionsOf(mimeType);
    request.folders = {PicturesFolder()};
    // A file of exactly maxBytes passes; one whose size cannot be read is refused, without an
    // exception.
    if (maxBytes >= 0)
        request.accept = [maxBytes](const fs::path& file) {
            std::error_code error;
            const auto size = fs::file_size(file, error);
            if (error || size > static_cast<std::uintmax_t>(maxBytes)) {
                Log::Warningf("Gallery: {} is larger than {} bytes", file.string(), maxBytes);
                return false;
            }
            return true;
        };
    host.StartCoroutine(WaitForPick(Ref<FilePicker>(&picker), std::move(request), std::move(callback)));
    return permission;
}

}  // namespace tolvan::Gallery
