#pragma once
// Keyboard and game-controller control of the hub's screens: arrows or the d-pad and
// stick move between a screen's rows (a row turns left and right, or browses), Return or
// A chooses, Escape or B goes back. The focused row carries a frame so the player sees it.
#include <array>
#include <functional>
#include <vector>

#include "common/Platform.h"
#include "menus/MenuManager.h"

namespace tolvan {
class RectTransform;
}

namespace Vrak {

class MenuInput : public Component {
public:
    struct Row {
        Ref<SceneObject> target;           // the widget that shows the focus; a hidden one is skipped
        std::function<void()> left, right;  // unset: left and right move the focus like up and down
        std::function<void()> press;
    };

    Ref<MenuManager> hub;
    std::array<std::vector<Row>, 7> rows;  // by hub state
    std::vector<Row> promptRows;           // while the prompt panel shows
    Ref<RectTransform> focusFrame;
    // Asked first when Escape or B is pressed outside the prompt; true when it handled it.
    std::function<bool()> onCancel;
    float repeatDelay = 0.4f;              // a held direction repeats after this long,
    float repeatPeriod = 0.12f;            // then this often

    void Update() override;

    void Navigate(int dx, int dy);
    void Choose();
    void Cancel();
    SceneObject* focused() const;
    // Moves the focus to the row of this widget on the current screen, e.g. as a window
    // opens over it; nothing when the screen has no such row.
    void FocusRow(const SceneObject& target);

private:
    std::vector<Row>* CurrentRows();
    bool Visible(const Row& row) const;
    void KeepFocusValid();
    void ShowFocus();
    int DirectionHeld(int& dx, int& dy) const;

    int focus_ = 0;
    bool keysUsed_ = false;  // the frame shows once keys or a controller are in use
    int lastState_ = -1;
    bool lastPrompt_ = false;
    int heldDx_ = 0, heldDy_ = 0;
    float heldFor_ = 0, nextRepeat_ = 0;
};

}  // namespace Vrak
