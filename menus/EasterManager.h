#pragma once
// The bonus scene: the player's car on a turning set, drivable at once, and a countdown
// that fades out and goes back to the menu.
#include <string>

#include "common/Platform.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/VehicleCamera.h"

namespace Vrak {

class EasterManager : public Component {
public:
    Ref<SceneObject> PlayerCar;
    std::string ResourceFolder = "PlayerVehicles/";
    int MaxTime = 0;
    Ref<Image> fade;
    bool UseFade = true;
    float FadeSpeed = 1;  // alpha per second
    float WaitTime = 1;   // seconds before the fade-in
    Ref<SceneObject> easter;
    Ref<VehicleCamera> vehicleCamera;  // follows the car once it exists; may be empty

    static constexpr const char* kMenuScene = "CarMenu";
    static constexpr float kTurnPerFrame = 0.15f;  // degrees

    void Start() override;
    void Update() override;

    Routine CountDownFunction();
    Routine FadeIn();
    Routine FadeOut();

private:
    void SpawnCar();
    void SetFadeAlpha(float a);
};

}  // namespace Vrak
