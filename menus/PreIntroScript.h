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

    void Start() override;
    Routine LoadScene();
};

}  // namespace Vrak
