/*
 * Two routes import a sticker: the gallery answers later through a callback, while the file
 * browser is awaited in a coroutine. Both decode the picture in ReadPicture and finish in
 * UseSticker, which keeps it as a sprite and passes it to the painter. A picture that can't be
 * read never reaches UseSticker, so the previous sticker stays in place.
 */
#include "world/BrowseFile.h"

#include "garage/TexturePainter.h"
#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"
#include "platform/services/Gallery.h"
#include "platform/services/GalleryPick.h"
#include "race/Localization.h"

using namespace tolvan;

// The fallback covers both a scene with no localization and a line whose text comes back empty.
std::string BrowseFile::Line(int line, const char* fallback) const {
    if (!LocalizationManager) return fallback;
    std::string s = LocalizationManager->LocalizeString(line);
    return s.empty() ? fallback : s;
}

void BrowseFile::UploadCustomSticker() { OpenBrowseFileMobile(); }

void BrowseFile::OpenBrowseFileMobile() {
    if (!Picker) {
        Log::Error("The sticker import has no gallery picker to ask");
        return;
    }
    // The answer may come after this component is gone, so the callback holds a Ref and tests it
    // before the call.
    Ref<BrowseFile> self(this);
    const Gallery::Permission permission = Gallery::GetImageFromGallery(
        *this, *Picker,
        [self](std::optional<std::filesystem::path> file) {
            if (self) self->OnGalleryPick(file);
        },
        Line(121, "Choose a sticker"), "image/png", -1);
    Log::Info("Permission result: " + std::string(Gallery::PermissionName(permission)));
}

void BrowseFile::OnGalleryPick(const std::optional<std::filesystem::path>& file) {
    Log::Info("Image path: " + (file ? file->string() : std::string()));
    // A cancel arrives as no file; it is logged as an empty path and changes nothing.
    if (!file) return;
    Import(*file, kMaxPictureSize);
}

void BrowseFile::OpenBrowseFile() { StartCoroutine(ImportSticker()); }

void BrowseFile::CancelBrowseFile() {
    if (Picker) Picker->Cancel();
}

Routine BrowseFile::ImportSticker() {
    if (!Picker) {
        Log::Error("The sticker import has no file picker to ask");
        co_return;
    }
    FilePickRequest request;
    request.title = Line(121, "Choose a sticker");
    request.loadCaption = Line(122, "Load");
    request.filterName = "IMAGES";
    request.extensions = {".png"};
    request.folders = Folders;
    // Read when chosen, so a file that is no picture keeps the picker open for another.
    std::shared_ptr<Texture2D> picture;
    // The lambda writes to a local of this coroutine, which stays alive across the co_await below.
    // A refused file resets the picture to null, and an accepted one is already decoded when Pick
    // returns.
    request.accept = [&picture](const std::filesystem::path& file) {
        picture = ReadPicture(file, -1);
        return picture != nullptr;
    };
    const std::optional<std::filesystem::path> file = co_await Picker->Pick(std::move(request));
    if (file && picture) UseSticker(std::move(picture), *file);
}

bool BrowseFile::Import(const std::filesystem::path& file, int maxSize) {
    std::shared_ptr<Texture2D> picture = ReadPicture(file, maxSize);
    if (!picture) return false;
    UseSticker(std::move(picture), file);
    return true;
}

std::shared_ptr<Texture2D> BrowseFile::ReadPicture(const std::filesystem::path& file, int maxSize) {
    // A picture is decoded whole before it is scaled down: one of absurd size is refused
    // from its header rather than filling the memory.
    const Gallery::ImageProperties header = Gallery::GetImageProperties(file);
    // Each side is tested on its own: 9000 x 100 is refused, while 8192 x 8192 passes here and is
    // left to the pixel budget.
    if (header.width > kMaxSourceSize || header.height > kMaxSourceSize) {
        Log::Warningf("Couldn't load texture from {}: {} x {} pixels is more than {} a side", file.string(), header.width,
                      header.height, kMaxSourceSize);
        return nullptr;
    }
    std::shared_ptr<Texture2D> picture = Gallery::LoadImageAtPath(file, kImportBudget, maxSize, true, true, false);
    if (!picture || picture->width() <= 0 || picture->height() <= 0) {
        Log::Warning("Couldn't load texture from " + file.string());
        return nullptr;
    }
    return picture;
}

void BrowseFile::UseSticker(std::shared_ptr<Texture2D> picture, const std::filesystem::path& file) {
    // The whole picture, its pivot at the centre.
    Sprite sprite;
    sprite.name = file.filename().string();
    sprite.texture = std::move(picture);
    _sprite = sprite;
    if (DecalManager) {
        // The sprite has to be in place first, since -1 selects the imported decal.
        DecalManager->importedDecal = _sprite;
        DecalManager->SetBrushDecal(-1);
    }
}
