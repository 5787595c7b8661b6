#pragma once
// The livery painter's sticker import: the player picks a PNG picture, which becomes the
// painter's imported sticker (`SetBrushDecal` with -1). On a desktop the pick is an in-game
// file browser listing the ".png" pictures under the user's pictures folder and home.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class TexturePainter;
namespace Vrak {
class Localization;
}

class BrowseFile : public tolvan::Component {
public:
    static constexpr int kMaxPictureSize = 512;  // longer side of an imported picture, in pixels
    static constexpr int kMaxSourceSize = 8192;  // longest side of a file it reads

    tolvan::Sprite _sprite;  // the last imported picture; empty until one was imported
    tolvan::Ref<TexturePainter> DecalManager;
    tolvan::Ref<Vrak::Localization> LocalizationManager;

    // The file browser: its window, title (line 121), load button caption (line 122), filter
    // caption, and a fixed set of rows that show one page of the list.
    tolvan::Ref<tolvan::SceneObject> BrowserWindow;
    tolvan::Ref<tolvan::Text> TitleText, LoadText, FilterText, PageText, EmptyText;
    std::vector<tolvan::Ref<tolvan::SceneObject>> RowObject;
    std::vector<tolvan::Ref<tolvan::Text>> RowName;
    std::vector<tolvan::Ref<tolvan::Image>> RowFace;
    // Where the browser looks; empty: the pictures folder and the home folder.
    std::vector<std::filesystem::path> Folders;

    std::vector<std::filesystem::path> files;  // what the browser lists
    int selected = -1;                         // index into files; -1 none
    int page = 0;

    void UploadCustomSticker();  // phones' gallery pick; here the same browser
    void OpenBrowseFile();       // shows the browser with a fresh list
    void SelectRow(int row);
    void NextPage();
    void PreviousPage();
    void LoadSelected();     // the load button
    void CancelBrowseFile(); // a cancelled pick calls nothing
    // Reads the picture into the imported sticker and hands it to the painter; false, with a
    // log line, when it cannot be read.
    bool Import(const std::filesystem::path& file);

    static void BindMethods(tolvan::MethodTable<BrowseFile>& t) {
        t.Bind("UploadCustomSticker", &BrowseFile::UploadCustomSticker);
        t.Bind("OpenBrowseFile", &BrowseFile::OpenBrowseFile);
        t.Bind("LoadSelected", &BrowseFile::LoadSelected);
        t.Bind("CancelBrowseFile", &BrowseFile::CancelBrowseFile);
    }

private:
    int Pages() const;
    void ShowPage();
    std::string Line(int line, const char* fallback) const;
};
