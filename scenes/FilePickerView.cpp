/*
 * Builds the file window from code and hands its parts to a FilePicker component on the window
 * itself. The buttons call back into that picker, which gets the texts and rows to fill, so this
 * code holds no state of its own.
 */
#include "scenes/FilePickerView.h"

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/UiKit.h"

namespace tolvan::scenes {

namespace {
// Eight rows fit above the buttons: the last starts at 92 + 46 * 7 = 414 and ends at 454, while
// the buttons begin at 560 - 76 = 484.
constexpr int kRows = 8;
}  // namespace

FilePicker& BuildFilePicker(SceneObject& parent, Vec2 offset) {
    SceneObject& window = Panel(parent, "File Browser", kCentre, offset, {820, 560}, UiPanel(0.88f));
    auto& picker = window.AddComponent<FilePicker>();
    // The handlers capture this Ref and test it on each click, so a click after the picker is gone
    // does nothing.
    Ref<FilePicker> p = picker;
    picker.Window = window;
    picker.TitleText = Label(window, "Title", kTop, {0, -12}, {760, 44}, 28, "", kUiAccent);
    picker.FilterText = Label(window, "Filter", kTop, {0, -54}, {760, 28}, 17, "", kUiMuted);
    picker.EmptyText = Label(window, "Empty", kCentre, {0, 0}, {760, 60}, 20, "", kUiMuted);
    for (int r = 0; r < kRows; ++r) {
        Button& row = MakeButton(window, "Row " + std::to_string(r + 1), kTop, {0, -92.0f - 46.0f * r}, {760, 40}, "",
                                 [p, r] { if (p) p->SelectRow(r); });
        Text& name = Label(row.gameObject(), "Name", kCentre, {0, 0}, {740, 40}, 17, "", Color::white());
        name.alignment = TextAnchor::MiddleLeft;
        // The three lists grow together, so index r names the same row in each and matches the r
        // its button passes to SelectRow.
        picker.RowObject.emplace_back(&row.gameObject());
        picker.RowName.emplace_back(&name);
        picker.RowFace.emplace_back(row.gameObject().GetComponent<Image>());
    }
    MakeButton(window, "Previous Files", kBottomLeft, {20, 20}, {60, 56}, "<", [p] { if (p) p->PreviousPage(); });
    picker.PageText = Label(window, "Page", kBottomLeft, {84, 20}, {100, 56}, 20, "", Color::white());
    MakeButton(window, "Next Files", kBottomLeft, {188, 20}, {60, 56}, ">", [p] { if (p) p->NextPage(); });
    MakeButton(window, "Cancel Button", kBottomRight, {-240, 20}, {200, 56}, "CANCEL", [p] { if (p) p->Cancel(); });
    Button& load = MakeButton(window, "Load Button", kBottomRight, {-20, 20}, {200, 56}, "", [p] {
        if (p) p->Choose();
    }, kUiPrimary);
    picker.LoadText = Label(load.gameObject(), "Caption", kCentre, {0, 0}, {200, 56}, 22, "", kUiDark);
    window.SetActive(false);
    return picker;
}

}  // namespace tolvan::scenes
