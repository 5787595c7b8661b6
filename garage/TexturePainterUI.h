#pragma once
// The livery painter's screen: the bottom tool panels (one shown at a time), the pages of
// the sticker set, the pointer that follows the finger in the advanced touch mode, the
// apply button and the way out of the painter.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/RectTransform.h"

class TexturePainter;
class ButtonSounds;

class TexturePainterUI : public tolvan::Component {
public:
    tolvan::Ref<TexturePainter> DecalManager;  // when missing, the painter on the same object
    std::vector<tolvan::Ref<tolvan::SceneObject>> BottomPanels;
    std::vector<tolvan::Ref<tolvan::SceneObject>> StickerPanels;
    tolvan::Ref<tolvan::SceneObject> ApplyDecalButton;
    tolvan::Ref<tolvan::SceneObject> ApplyDecalCircle;
    tolvan::Ref<tolvan::RectTransform> Pointer;  // placed in screen pixels within its parent
    std::vector<tolvan::Ref<tolvan::SceneObject>> ExitEnable;
    std::vector<tolvan::Ref<tolvan::SceneObject>> ExitDisable;
    tolvan::Ref<ButtonSounds> sounds;
    int StickerPanel = 0;

    void Awake() override;
    void Start() override;

    void MovePointer();
    void EnableDisablePointer(bool b);
    void OpenBottomPanel(int i);
    void NextStickerPanel();
    void PreviousStickerPanel();
    void ExitUpdateUI();
    void ShowApplyButtonMobile(bool bo);

    static void BindMethods(tolvan::MethodTable<TexturePainterUI>& t) {
        t.Bind("MovePointer", &TexturePainterUI::MovePointer);
        t.Bind("EnableDisablePointer", &TexturePainterUI::EnableDisablePointer);
        t.Bind("OpenBottomPanel", &TexturePainterUI::OpenBottomPanel);
        t.Bind("NextStickerPanel", &TexturePainterUI::NextStickerPanel);
        t.Bind("PreviousStickerPanel", &TexturePainterUI::PreviousStickerPanel);
        t.Bind("ExitUpdateUI", &TexturePainterUI::ExitUpdateUI);
        t.Bind("ShowApplyButtonMobile", &TexturePainterUI::ShowApplyButtonMobile);
    }

private:
    TexturePainter* Painter();
    void HookPainter();
    void ShowStickerPage(int page);
};
