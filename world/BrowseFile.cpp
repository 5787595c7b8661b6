#include "world/BrowseFile.h"

#include <algorithm>

#include "garage/TexturePainter.h"
#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"
#include "platform/services/FileDialog.h"
#include "platform/services/Gallery.h"
#include "race/Localization.h"

using namespace tolvan;

namespace {
const Color kRowColour{0.18f, 0.22f, 0.32f, 1};
const Color kSelectedColour{0.95f, 0.68f, 0.08f, 1};
}  // namespace

std::string BrowseFile::Line(int line, const char* fallback) const {
    if (!LocalizationManager) return fallback;
    std::string s = LocalizationManager->LocalizeString(line);
    return s.empty() ? fallback : s;
}

void BrowseFile::UploadCustomSticker() { OpenBrowseFile(); }

void BrowseFile::OpenBrowseFile() {
    std::vector<std::filesystem::path> roots = Folders;
    if (roots.empty()) roots = {Gallery::PicturesFolder(), FileDialog::HomeFolder()};
    files = FileDialog::ListFiles(roots, ".png");
    selected = -1;
    page = 0;
    if (TitleText) TitleText->text = Line(121, "Choose a sticker");
    if (LoadText) LoadText->text = Line(122, "Load");
    if (FilterText) FilterText->text = "IMAGES (.png)";
    if (BrowserWindow) BrowserWindow->SetActive(true);
    ShowPage();
}

int BrowseFile::Pages() const {
    const int rows = std::max<int>(1, static_cast<int>(RowObject.size()));
    return std::max(1, (static_cast<int>(files.size()) + rows - 1) / rows);
}

void BrowseFile::ShowPage() {
    page = std::clamp(page, 0, Pages() - 1);
    const size_t rows = RowObject.size();
    for (size_t r = 0; r < rows; ++r) {
        const size_t index = static_cast<size_t>(page) * rows + r;
        const bool used = index < files.size();
        if (RowObject[r]) RowObject[r]->SetActive(used);
        if (!used) continue;
        if (r < RowName.size() && RowName[r]) {
            // The picture's name, and the folder it is in, so two "logo.png" tell apart.
            const auto& f = files[index];
            RowName[r]->text = f.filename().string() + "   " + f.parent_path().string();
        }
        if (r < RowFace.size() && RowFace[r])
            RowFace[r]->color = static_cast<int>(index) == selected ? kSelectedColour : kRowColour;
    }
    if (EmptyText) EmptyText->gameObject().SetActive(files.empty());
    if (PageText) PageText->text = std::to_string(page + 1) + " / " + std::to_string(Pages());
}

void BrowseFile::SelectRow(int row) {
    const int index = page * static_cast<int>(RowObject.size()) + row;
    if (row < 0 || row >= static_cast<int>(RowObject.size()) || index >= static_cast<int>(files.size())) return;
    selected = index;
    ShowPage();
}

void BrowseFile::NextPage() {
    page = page + 1 >= Pages() ? 0 : page + 1;
    ShowPage();
}

void BrowseFile::PreviousPage() {
    page = page <= 0 ? Pages() - 1 : page - 1;
    ShowPage();
}

void BrowseFile::LoadSelected() {
    if (selected < 0 || selected >= static_cast<int>(files.size())) return;  // nothing chosen yet
    if (!Import(files[static_cast<size_t>(selected)])) return;                 // the browser stays for another pick
    if (BrowserWindow) BrowserWindow->SetActive(false);
}

void BrowseFile::CancelBrowseFile() {
    if (BrowserWindow) BrowserWindow->SetActive(false);
}

bool BrowseFile::Import(const std::filesystem::path& file) {
    // A picture is decoded whole before it is scaled down: one of absurd size is refused
    // from its header rather than filling the memory.
    const Gallery::ImageProperties header = Gallery::GetImageProperties(file);
    if (header.width > kMaxSourceSize || header.height > kMaxSourceSize) {
        Log::Warningf("Couldn't load texture from {}: {} x {} pixels is more than {} a side", file.string(), header.width,
                      header.height, kMaxSourceSize);
        return false;
    }
    std::shared_ptr<Texture2D> picture = Gallery::LoadImageAtPath(file, kMaxPictureSize, false, false, false);
    if (!picture || picture->width() <= 0 || picture->height() <= 0) {
        Log::Warning("Couldn't load texture from " + file.string());
        return false;
    }
    // The whole picture, its pivot at the centre.
    Sprite sprite;
    sprite.name = file.filename().string();
    sprite.texture = std::move(picture);
    _sprite = sprite;
    if (DecalManager) {
        DecalManager->importedDecal = _sprite;
        DecalManager->SetBrushDecal(-1);
    }
    return true;
}
