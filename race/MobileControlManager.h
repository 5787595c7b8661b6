#pragma once
// The HUD's touch controls: shows the touch or the tilt panel by the stored choice and
// binds the on-screen buttons to the player input.
#include <functional>
#include <utility>
#include <vector>

#include "common/Platform.h"
#include "platform/ui/Button.h"

namespace Vrak {

class PlayerControl;

class MobileControlManager : public Component {
public:
    static inline Ref<MobileControlManager> instance;

    Ref<PlayerControl> playerControl;
    Ref<SceneObject> touchPanel;
    Ref<SceneObject> tiltPanel;

    void Awake() override;

    void UpdateControls(PlayerControl& control);
    void SetMobileUiButtons();

private:
    void AddClick(Button& button, std::function<void()> handler);
    void RemoveClicks();
    std::vector<std::pair<Ref<Button>, UiEvent<>::Handle>> clicks_;  // the handlers this manager added
};

}  // namespace Vrak
