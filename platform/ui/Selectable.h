#pragma once
// The common part of the interactive widgets: the interactable switch (together with the
// canvas groups above), the pressed/highlighted/selected state, and the tint it gives
// its target graphic for that state.
#include "platform/engine/Component.h"
#include "platform/render/Color.h"
#include "platform/ui/PointerEvents.h"

namespace tolvan {

class Graphic;

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
};

class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public SelectHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // the graphic on this object unless set
    ColorBlock colors;

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override { ApplyTint(); }

    // Interactable, active and enabled, and no canvas group above switching it off.
    bool IsInteractable() const;
    SelectionState currentState() const;
    bool isPointerDown() const { return pointerDown_; }
    bool isPointerInside() const { return pointerInside_; }
    void Select();  // gives it the keyboard focus

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    bool CanSelect() const override { return IsInteractable(); }
    void OnSelect() override;
    void OnDeselect() override;

protected:
    void ApplyTint();

private:
    bool pointerDown_ = false;
    bool pointerInside_ = false;
    bool selected_ = false;
};

}  // namespace tolvan
