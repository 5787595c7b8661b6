#pragma once
// The livery painter's sticker import: the player picks a PNG picture through the game's
// file picker, and it becomes the painter's imported sticker (`SetBrushDecal` with -1). A
// file that is no picture keeps the picker open for another pick.
#include <filesystem>
#include <memory>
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
    static constexpr int kMaxPictureSize = 512;  // longer side of an imported picture, in pixels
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

    void UploadCustomSticker();  // phones' gallery pick; here the same picker
    void OpenBrowseFile();       // starts ImportSticker
    void CancelBrowseFile();     // a cancelled pick calls nothing
    // Waits on the picker (title line 121, load button line 122, ".png" pictures) and makes
    // the chosen picture the sticker.
    tolvan::Routine ImportSticker();
    // Reads the picture into the imported sticker and hands it to the painter; false, with a
    // log line, when it cannot be read.
    bool Import(const std::filesystem::path& file);

    static void BindMethods(tolvan::MethodTable<BrowseFile>& t) {
        t.Bind("UploadCustomSticker", &BrowseFile::UploadCustomSticker);
        t.Bind("OpenBrowseFile", &BrowseFile::OpenBrowseFile);
        t.Bind("CancelBrowseFile", &BrowseFile::CancelBrowseFile);
    }

private:
    static std::shared_ptr<tolvan::Texture2D> ReadPicture(const std::filesystem::path& file);
    void UseSticker(std::shared_ptr<tolvan::Texture2D> picture, const std::filesystem::path& file);
    std::string Line(int line, const char* fallback) const;
};
