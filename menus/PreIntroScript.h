#pragma once
// The showcase link of the start-up chain: a lent car stands at the spawn point while the
// next scene loads behind it.
#include <memory>
#include <string>
#include <vector>

#include "common/Platform.h"
#include "platform/ui/Image.h"

namespace Vrak {

class PreIntroScript : public Component {
public:
    std::vector<std::string> CarNames{"DefaultCar", "Rondine", "Furgone", "Drifta", "Vento",
                                      "Toro",       "Lampo",   "Saetta",  "DefaultCar"};
    std::string livello;
    Ref<Image> loadingBar;
    std::string ResourceFolder = "PlayerVehicles/";
    Ref<SceneObject> CarSpawnPoint;
    std::shared_ptr<AsyncOperation> async;
    Ref<SceneObject> showcaseCar;  // the car standing at the spawn point
    // The next scene loads at once, but takes over only once the car has stood
    // this long: a load that finishes in a frame would otherwise never let it be seen.
    float ShowSeconds = 3;

    void Start() override;
    Routine LoadScene();

private:
    Routine HoldForTheShow();
};

}  // namespace Vrak
