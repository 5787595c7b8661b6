/*
 * Keeps the chosen option index and its caption in step, and builds the open list as fresh child
 * objects each time it is shown. Changes to the value or the options end in a caption refresh; a
 * click toggles the list, and losing the selection closes it. list_ alone says whether the list is
 * open, so Show sets it and Hide clears it.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DropdownItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tolvan {

namespace {
constexpr int kListSortingOrder = 30000;  // the open list draws over the rest of the screen
}

void Dropdown::Awake() {
    Selectable::Awake();
    RefreshShownValue();
}

void Dropdown::SetValue(int index) {
    // With three options, 7 becomes 2 and -1 becomes 0. Value and caption are updated before
    // listeners run, so they read the new choice.
    int clamped = options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    bool changed = clamped != value_;
    value_ = clamped;
    RefreshShownValue();
    if (changed) onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int index) {
    value_ = options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    const OptionData* shown = value_ >= 0 && value_ < static_cast<int>(options.size()) ? &options[value_] : nullptr;
    if (Text* caption = captionText.get()) caption->text = shown ? shown->text : std::string();
    if (Image* image = captionImage.get()) {
        image->sprite = shown ? shown->image : Sprite{};
        image->SetEnabled(!image->sprite.empty());
    }
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (auto& t : texts) options.push_back({t, {}});
    // Needed although value_ stays put: the first options added to an empty dropdown give index 0
    // something to show.
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    // The index returns to 0 without raising onValueChanged.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::Show() {
    if (IsExpanded() || !IsInteractable()) return;
    int count = static_cast<int>(options.size());
    RectTransform& list = RectTransform::Create(gameObject(), "Dropdown List");
    // Hangs the list's top edge from the dropdown's bottom edge at equal width; five options of 40
    // units make it 200 high.
    list.anchorMin = {0, 0};
    list.anchorMax = {1, 0};
    list.pivot = {0.5f, 1};
    list.anchoredPosition = {0, 0};
    list.sizeDelta = {0, itemHeight * count};
    Canvas& layer = list.gameObject().AddComponent<Canvas>();
    layer.overrideSorting = true;
    layer.sortingOrder = kListSortingOrder;
    list.gameObject().AddComponent<Image>();  // the background takes presses between rows

    for (int i = 0; i < count; ++i) {
        RectTransform& row = RectTransform::Create(list.gameObject(), "Item " + std::to_string(i) + ": " + options[i].text);
        row.anchorMin = {0, 1};
        row.anchorMax = {1, 1};
        row.pivot = {0.5f, 1};
        row.anchoredPosition = {0, -itemHeight * i};
        row.sizeDelta = {0, itemHeight};
        Image& background = row.gameObject().AddComponent<Image>();
        background.color = i == value_ ? selectedItemColor : itemColor;
        DropdownItem& item = row.gameObject().AddComponent<DropdownItem>();
        item.dropdown = this;
        item.index = i;

        RectTransform& labelRect = RectTransform::Create(row.gameObject(), "Item Label");
        labelRect.Stretch({10, 10, 0, 0});
        Text& label = labelRect.gameObject().AddComponent<Text>();
        label.text = options[i].text;
        label.fontSize = itemFontSize;
        label.alignment = TextAnchor::MiddleLeft;
        label.color = itemTextColor;
        // Lets the pointer hit the row's Image behind the label, on the object that carries the
        // DropdownItem.
        label.raycastTarget = false;
    }
    list_ = &list.gameObject();
}

void Dropdown::Hide() {
    SceneObject* list = list_.get();
    if (!list) return;
    list->SetActive(false);  // gone from drawing and the pointer at once; freed at the end of the frame
    gameObject().world().Destroy(*list);
    // Cleared now so IsExpanded turns false at once and Show can build a new list.
    list_ = nullptr;
}

void Dropdown::Pick(int index) {
    // Listeners run while the list is still open; picking the current option raises nothing but
    // still closes it.
    SetValue(index);
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    if (IsExpanded()) Hide();
    else Show();
}

void Dropdown::OnDeselect() {
    Selectable::OnDeselect();
    Hide();
}

}  // namespace tolvan
