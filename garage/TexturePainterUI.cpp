/*
 * Switches the painter screen's panels and pages, places its pointer and handles the exit. Awake
 * and Start give the painter three callbacks, so it can move the pointer, show or hide it, or
 * leave the screen through them. The exit also works the other way: it switches the windows here
 * first, then has the painter reload the livery and shut down.
 */
#include "garage/TexturePainterUI.h"

#include <algorithm>

#include "garage/TexturePainter.h"
#include "menus/ButtonSounds.h"
#include "menus/MenuManager.h"
#include "platform/input/Input.h"

using namespace tolvan;

namespace {
void Show(const Ref<SceneObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}
}  // namespace

// Fills DecalManager on first use and keeps it, so later calls skip the component lookup. Still
// null when the object carries no painter, which callers must check.
TexturePainter* TexturePainterUI::Painter() {
    if (!DecalManager) DecalManager = GetComponent<TexturePainter>();
    return DecalManager.get();
}

void TexturePainterUI::HookPainter() {
    TexturePainter* painter = DecalManager.get();
    if (!painter) return;
    // The painter calls its windows through these; a destroyed window leaves them harmless.
    Ref<TexturePainterUI> self = *this;
    painter->MovePointer = [self] {
        if (self) self->MovePointer();
    };
    painter->EnableDisablePointer = [self](bool b) {
        if (self) self->EnableDisablePointer(b);
    };
    painter->ExitUpdateUI = [self] {
        if (self) self->ExitUpdateUI();
    };
    // A window already assigned to the painter keeps its place; only an empty reference is filled.
    if (!painter->UiManager) painter->UiManager = self;
}

void TexturePainterUI::Awake() { HookPainter(); }

void TexturePainterUI::Start() {
    HookPainter();
    Show(ApplyDecalButton, true);
    Show(ApplyDecalCircle, false);
}

void TexturePainterUI::MovePointer() {
    if (!Pointer) return;
    Vec2 screen;
    if (Input::touchCount() > 0) screen = Input::GetTouch(0).position;
    else screen = Vec2(Input::mousePosition());
    SceneObject* parent = Pointer->gameObject().parent();
    if (!parent) {
        Pointer->anchoredPosition = screen;
        return;
    }
    // From screen pixels to the parent's units, measured from the pointer's anchor.
    const RectFrame frame = FrameOf(*parent);
    // With a parent frame 1000 by 500 and anchorMin (0.5, 0.5), a local point (700, 300) gives an
    // anchored position of (200, 50).
    Pointer->anchoredPosition = frame.ToLocal(screen) - frame.size * Pointer->anchorMin;
}

void TexturePainterUI::EnableDisablePointer(bool b) {
    if (Pointer) Pointer->gameObject().SetActive(b);
}

void TexturePainterUI::OpenBottomPanel(int i) {
    for (const auto& panel : BottomPanels) Show(panel, false);
    // A tab with no panel of its own leaves every panel closed.
    if (i >= 0 && i < static_cast<int>(BottomPanels.size())) Show(BottomPanels[static_cast<size_t>(i)], true);
}

void TexturePainterUI::ShowStickerPage(int page) {
    for (const auto& p : StickerPanels) Show(p, false);
    StickerPanel = page;
    if (page >= 0 && page < static_cast<int>(StickerPanels.size())) Show(StickerPanels[static_cast<size_t>(page)], true);
}

void TexturePainterUI::NextStickerPanel() {
    const int pages = static_cast<int>(StickerPanels.size());
    if (pages == 0) return;
    ShowStickerPage(StickerPanel + 1 >= pages ? 0 : StickerPanel + 1);
}

void TexturePainterUI::PreviousStickerPanel() {
    const int pages = static_cast<int>(StickerPanels.size());
    if (pages == 0) return;
    // With four pages, page 0 steps back to 3. The min brings an index past the end back in: from
    // 9 it gives 3, not 8.
    ShowStickerPage(StickerPanel - 1 < 0 ? pages - 1 : std::min(StickerPanel - 1, pages - 1));
}

void TexturePainterUI::ExitUpdateUI() {
    TexturePainter* painter = Painter();
    for (const auto& o : ExitEnable) Show(o, true);
    for (const auto& o : ExitDisable) Show(o, false);
    if (painter && painter->carManager) painter->carManager->ClosePromptPanel();
    if (sounds) sounds->Sound(0);
    // Without a painter the windows have still been switched and the sound asked for, so the
    // player can leave the screen anyway.
    if (!painter) return;
    painter->LoadLiveryAuto();
    // Nothing else stops the canvas camera, which would go on drawing in the menu.
    painter->InitializeClose(false);
}

void TexturePainterUI::ShowApplyButtonMobile(bool bo) { Show(ApplyDecalButton, bo); }
