#pragma once
// A choice among text options. A click opens the list as child objects (one clickable
// item per option, drawn above the rest of the canvas); a click on an item picks it.
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace tolvan {

class Text;
class Image;

class Dropdown : public Selectable, public PointerClickHandler {
public:
    struct OptionData {
        std::string text;
        Sprite image;
    };

    std::vector<OptionData> options;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    float itemHeight = 40;  // of each row of the open list, in canvas units
    int itemFontSize = 24;
    // The open list's look: its rows and their text in colours of their own, so a light
    // caption over a dark face does not turn into light text on the list's light rows.
    Color itemColor = Color::white();
    Color selectedItemColor{0.8f, 0.8f, 0.8f, 1};
    Color itemTextColor{0.12f, 0.12f, 0.14f, 1};
    UiEvent<int> onValueChanged;

    void Awake() override;

    int value() const { return value_; }
    void SetValue(int index);  // clamped to the options; raises onValueChanged when it changes
    void SetValueWithoutNotify(int index);
    void RefreshShownValue();  // the caption shows the current option
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    void Show();
    void Hide();
    bool IsExpanded() const { return list_.get() != nullptr; }
    SceneObject* list() const { return list_.get(); }

    void OnPointerClick(PointerEventData& data) override;
    void OnDeselect() override;

private:
    friend class DropdownItem;
    void Pick(int index);

    int value_ = 0;
    Ref<SceneObject> list_;
};

}  // namespace tolvan
