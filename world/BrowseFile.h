#pragma once
// The livery painter's sticker import: the player picks a PNG picture, from the gallery
// (at most 512 pixels on its longer side) or through the file browser (at its own size,
// within the pixel budget), and it becomes the painter's imported sticker (`SetBrushDecal`
// with -1). In the file browser a file that is no picture keeps it open for another pick.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Sprite.h"
#include "platform/services/FilePicker.h"

class TexturePainter;
namespace Vrak {
class Localization;
}

class BrowseFile : public tolvan::Component {
public:
    static constexpr int kMaxPictureSize = 512;  // longer side of a picture from the gallery, in pixels
    static constexpr int kMaxSourceSize = 8192;  // longest side of a file it reads
    // A 24-megapixel camera photo opens (96 MiB decoded, briefly, before it is scaled down);
    // a file claiming more is refused from its header.
    static constexpr tolvan::PixelBudget kImportBudget{kMaxSourceSize, 24'000'000};

    tolvan::Sprite _sprite;  // the last imported picture; empty until one was imported
    tolvan::Ref<TexturePainter> DecalManager;
    tolvan::Ref<Vrak::Localization> LocalizationManager;
    tolvan::Ref<tolvan::FilePicker> Picker;  // the scene's file picker
    // Where the picker looks; empty: its own default, the pictures folder and the home folder.
    std::vector<std::filesystem::path> Folders;

    void UploadCustomSticker();   // the gallery button: OpenBrowseFileMobile
    void OpenBrowseFileMobile();  // the gallery's pick of one picture
    void OpenBrowseFile();        // the file browser: starts ImportSticker
    void CancelBrowseFile();     // a cancelled pick calls nothing
    // Waits on the picker (title line 121, load button line 122, ".png" pictures) and makes
    // the chosen picture the sticker.
    tolvan::Routine ImportSticker();
    // Reads the picture into the imported sticker and hands it to the painter; false, with a
    // log line, when it cannot be read. maxSize -1 keeps the picture's own size.
    bool Import(const std::filesystem::path& file, int maxSize = -1);
    // The gallery's answer: a chosen file, or none for a cancel.
    void OnGalleryPick(const std::optional<std::filesystem::path>& file);

    static void BindMethods(tolvan::MethodTable<BrowseFile>& t) {
        t.Bind("UploadCustomSticker", &BrowseFile::UploadCustomSticker);
        t.Bind("OpenBrowseFileMobile", &BrowseFile::OpenBrowseFileMobile);
        t.Bind("OpenBrowseFile", &BrowseFile::OpenBrowseFile);
        t.Bind("CancelBrowseFile", &BrowseFile::CancelBrowseFile);
    }

private:
    static std::shared_ptr<tolvan::Texture2D> ReadPicture(const std::filesystem::path& file, int maxSize);
    void UseSticker(std::shared_ptr<tolvan::Texture2D> picture, const std::filesystem::path& file);
    std::string Line(int line, const char* fallback) const;
};
