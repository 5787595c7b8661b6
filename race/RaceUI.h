#pragma once
// The race HUD.
#include <string>

#include "common/Platform.h"
#include "platform/render/Color.h"

namespace Vrak {

class RaceUI : public Component {
public:
    static inline Ref<RaceUI> instance;

    void Awake() override { instance = this; }

    // The one-line race message: text, seconds shown, colour.
    void ShowRaceInfo(const std::string& info, float time, Color color) {
        (void)info;
        (void)time;
        (void)color;
    }

    // Called by the race session; the HUD fills them in.
    void UpdateUIPanels() {}
    void SetPlayerCar(SceneObject& car) { (void)car; }
    void UpdateRaceInformationUI() {}
    void SetCountDownText(const std::string& value) { (void)value; }
    void DisableCountDown() {}
    void DisableCountDownBackGround() {}
    void DisableRacePanelChildren() {}
    void SetFinishedText(const std::string& word) { (void)word; }
    void SetFailRace(const std::string& title, const std::string& reason) {
        (void)title;
        (void)reason;
    }
    void InizializeDriftUI() {}
    void ConfigureUiBasedOnRaceType() {}
    Routine ScreenFadeOut(float speed) {
        (void)speed;
        co_return;
    }
    Routine RaceInfo(std::string info, float time, Color c) {
        (void)info;
        (void)time;
        (void)c;
        co_return;
    }
};

}  // namespace Vrak
