/*
 * Start loads the stored mode, applies it to the shared vehicle settings and shows it on the
 * dropdown. A later choice arrives through SelectController, which stores it and then applies it.
 * Both paths end in MobileInput::Apply, kept outside the class so that other components can apply
 * a mode without a chooser.
 */
#pragma once
// The phone steering mode chosen once for all cars ("MobileController": 0 touch buttons,
// 1 tilt, 2 on-screen steering wheel), shown and stored on a dropdown and put into the
// vehicle settings.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Dropdown.h"
#include "platform/vehicle/VehicleSettings.h"

namespace MobileInput {
inline constexpr const char* kKey = "MobileController";
// Any other value changes nothing.
inline void Apply(int mode) {
    auto& settings = tolvan::VehicleSettings::Instance();
    // Each valid mode writes both flags, so nothing is left over from the previous one: going from
    // 2 to 1 also clears the steering wheel flag.
    switch (mode) {
        case 0:
            settings.useAccelerometerForSteering = false;
            settings.useSteeringWheelForSteering = false;
            break;
        case 1:
            settings.useAccelerometerForSteering = true;
            settings.useSteeringWheelForSteering = false;
            break;
        case 2:
            settings.useAccelerometerForSteering = false;
            settings.useSteeringWheelForSteering = true;
            break;
        default: break;
    }
}
}  // namespace MobileInput

class MobileInputTypeVC : public tolvan::Component {
public:
    int SelectControllerIndex = 1;
    tolvan::Ref<tolvan::Dropdown> drop;

    void Start() override {
        // Tilt is the mode when nothing has been stored yet.
        SelectControllerIndex = tolvan::Settings::GetInt(MobileInput::kKey, 1);
        InitBehavior();
        // Set without notifying, so showing the stored mode does not count as a new choice.
        if (drop) drop->SetValueWithoutNotify(SelectControllerIndex);
    }
    void InitBehavior() { MobileInput::Apply(SelectControllerIndex); }
    void SelectController(int index) {
        SelectControllerIndex = index;
        tolvan::Settings::SetInt(MobileInput::kKey, index);
        InitBehavior();
    }
    void RestartScene() { tolvan::World::Current().LoadScene(tolvan::World::Current().activeScene().name()); }

    static void BindMethods(tolvan::MethodTable<MobileInputTypeVC>& t) {
        t.Bind("SelectController", &MobileInputTypeVC::SelectController);
        t.Bind("RestartScene", &MobileInputTypeVC::RestartScene);
    }
};
