/*
 * Turns keys, pad buttons and the stick into moves over a list of rows chosen by the hub's state,
 * with the prompt's rows taking over while the prompt shows. Update reads the input and calls
 * Navigate, Choose or Cancel, then ShowFocus puts the frame on the focused row. focus_ is a bare
 * index into a list that can change between calls, so Navigate, Choose and ShowFocus run
 * KeepFocusValid before using it.
 */
#include "menus/MenuInput.h"

#include <cmath>

#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"

namespace Vrak {

namespace {
// The usual controller layout: A, B, Start and the d-pad.
const KeyCode kPadA = KeyCode::JoystickButton0, kPadB = KeyCode::JoystickButton1, kPadStart = KeyCode::JoystickButton6;
const KeyCode kPadUp = KeyCode::JoystickButton11, kPadDown = KeyCode::JoystickButton12, kPadLeft = KeyCode::JoystickButton13,
              kPadRight = KeyCode::JoystickButton14;
constexpr float kStickThreshold = 0.5f;

bool Typing() {
    SceneObject* selected = EventSystem::Current().selected();
    auto* field = selected ? selected->GetComponent<InputField>() : nullptr;
    return field && field->isFocused();
}
}  // namespace

std::vector<MenuInput::Row>* MenuInput::CurrentRows() {
    if (!hub) return nullptr;
    if (hub->promptPanel && hub->promptPanel->activeInHierarchy()) return &promptRows;
    // The state is used as an index, so rows needs a list for each hub state.
    return &rows[static_cast<size_t>(hub->state)];
}

bool MenuInput::Visible(const Row& row) const { return row.target && row.target->activeInHierarchy(); }

SceneObject* MenuInput::focused() const {
    auto* self = const_cast<MenuInput*>(this);
    auto* list = self->CurrentRows();
    if (!list || focus_ < 0 || focus_ >= static_cast<int>(list->size())) return nullptr;
    const Row& row = (*list)[static_cast<size_t>(focus_)];
    return Visible(row) ? row.target.get() : nullptr;
}

// Restarts at row 0 when the screen or the prompt changes, then moves forward, wrapping, to the
// first visible row. With every row hidden focus_ keeps its value and focused() returns null.
void MenuInput::KeepFocusValid() {
    auto* list = CurrentRows();
    if (!list || list->empty()) return;
    const bool prompt = list == &promptRows;
    const int state = hub ? static_cast<int>(hub->state) : -1;
    if (state != lastState_ || prompt != lastPrompt_) focus_ = 0;  // a new screen starts at its first row
    lastState_ = state;
    lastPrompt_ = prompt;
    const int n = static_cast<int>(list->size());
    for (int k = 0; k < n; ++k) {
        int i = (focus_ + k) % n;
        if (Visible((*list)[static_cast<size_t>(i)])) {
            focus_ = i;
            return;
        }
    }
}

void MenuInput::FocusRow(const SceneObject& target) {
    // Taking note of the current screen first keeps the next KeepFocusValid from treating it as
    // new and resetting the row chosen below.
    KeepFocusValid();
    auto* list = CurrentRows();
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].target.get() == &target) focus_ = static_cast<int>(i);
}

void MenuInput::Navigate(int dx, int dy) {
    KeepFocusValid();
    auto* list = CurrentRows();
    if (!list || list->empty()) return;
    const Row& row = (*list)[static_cast<size_t>(focus_)];
    // A row's own left or right handler wins over moving the focus, even when the direction is
    // diagonal.
    if (dx < 0 && row.left) return row.left();
    if (dx > 0 && row.right) return row.right();
    const int step = dy != 0 ? -dy : dx;  // up is earlier in the list
    if (step == 0) return;
    const int n = static_cast<int>(list->size());
    for (int k = 1; k <= n; ++k) {
        // The double modulo keeps the index in range for backward steps: with 4 rows, focus 0 and
        // step -1 give 3. Hidden rows are passed over, and k == n comes back to the starting row.
        int i = ((focus_ + step * k) % n + n) % n;
        if (Visible((*list)[static_cast<size_t>(i)])) {
            focus_ = i;
            return;
        }
    }
}

void MenuInput::Choose() {
    KeepFocusValid();
    if (SceneObject* target = focused()) {
        const Row& row = (*CurrentRows())[static_cast<size_t>(focus_)];
        if (row.press) row.press();
        else if (auto* button = target->GetComponent<Button>()) button->Press();
    }
}

void MenuInput::Cancel() {
    if (!hub) return;
    if (hub->promptPanel && hub->promptPanel->activeInHierarchy()) {
        // A notice hides its cancel button, so going back presses accept there, which closes it.
        if (hub->cancel && hub->cancel->gameObject().activeInHierarchy()) hub->cancel->Press();
        else if (hub->accept) hub->accept->Press();
        return;
    }
    if (onCancel && onCancel()) return;
    hub->Back();
}

int MenuInput::DirectionHeld(int& dx, int& dy) const {
    dx = dy = 0;
    if (Input::GetKey(KeyCode::LeftArrow) || Input::GetKey(kPadLeft)) dx = -1;
    if (Input::GetKey(KeyCode::RightArrow) || Input::GetKey(kPadRight)) dx = 1;
    if (Input::GetKey(KeyCode::UpArrow) || Input::GetKey(kPadUp)) dy = 1;
    if (Input::GetKey(KeyCode::DownArrow) || Input::GetKey(kPadDown)) dy = -1;
    const float sx = Input::GetAxisRaw("LeftAnalogHorizontal"), sy = Input::GetAxisRaw("LeftAnalogVertical");
    // The stick only fills an axis that the keys and the d-pad leave at zero.
    if (dx == 0 && std::abs(sx) > kStickThreshold) dx = sx < 0 ? -1 : 1;
    if (dy == 0 && std::abs(sy) > kStickThreshold) dy = sy < 0 ? -1 : 1;
    return dx != 0 || dy != 0;
}

void MenuInput::Update() {
    if (!hub || hub->state == MenuManager::State::Loading) {
        if (focusFrame) focusFrame->gameObject().SetActive(false);
        return;
    }
    // While a text field has the focus, arrows, Return and Escape belong to the typing.
    if (!Typing()) {
        int dx = 0, dy = 0;
        if (DirectionHeld(dx, dy)) {
            keysUsed_ = true;
            if (dx != heldDx_ || dy != heldDy_) {
                heldDx_ = dx, heldDy_ = dy;
                heldFor_ = 0;
                nextRepeat_ = repeatDelay;
                Navigate(dx, dy);
            } else {
                // At the defaults a held direction moves at about 0, 0.4, 0.52 and 0.64 seconds.
                // Unscaled time keeps that pace whatever the game's time scale is.
                heldFor_ += Time::unscaledDeltaTime();
                if (heldFor_ >= nextRepeat_) {
                    nextRepeat_ += repeatPeriod;
                    Navigate(dx, dy);
                }
            }
        } else {
            heldDx_ = heldDy_ = 0;
        }
        if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter) || Input::GetKeyDown(kPadA) ||
            Input::GetKeyDown(kPadStart)) {
            keysUsed_ = true;
            Choose();
        } else if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(kPadB)) {
            keysUsed_ = true;
            Cancel();
        }
    }
    ShowFocus();
}

void MenuInput::ShowFocus() {
    if (!focusFrame) return;
    KeepFocusValid();
    SceneObject* target = focused();
    if (!target || !keysUsed_) {
        focusFrame->gameObject().SetActive(false);
        return;
    }
    if (focusFrame->transform().parent() != &target->transform()) {
        focusFrame->transform().SetParent(&target->transform(), false);
        focusFrame->Stretch({-6, -6, -6, -6});
    }
    focusFrame->gameObject().SetActive(true);
}

}  // namespace Vrak
