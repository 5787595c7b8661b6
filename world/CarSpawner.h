#pragma once
// The older garage's car spawner: on its first frame builds a copy of the car chosen
// under "CarSelected" from its list, where the spawner stands; its back button loads a scene.
#include <string>
#include <vector>

#include "common/Keys.h"
#include "platform/core/Log.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/store/SettingsStore.h"

class CarSpawner : public tolvan::Component {
public:
    std::vector<tolvan::Ref<tolvan::SceneObject>> Cars;
    tolvan::Ref<tolvan::SceneObject> Spawned;  // the copy, once made

    void Start() override {
        const int chosen = tolvan::Settings::GetInt(Vrak::Keys::kCarSelected.name, Vrak::Keys::kCarSelected.missing);
        // A stored choice beyond the list builds nothing rather than a wrong car.
        if (chosen < 0 || chosen >= static_cast<int>(Cars.size()) || !Cars[static_cast<size_t>(chosen)]) {
            tolvan::Log::Warningf("There is no car {} to spawn", chosen);
            return;
        }
        Spawned = &tolvan::Instantiate(*Cars[static_cast<size_t>(chosen)], transform().position(), transform().rotation());
        Spawned->SetActive(true);
    }

    // The back button: loads the scene named lev at once.
    void Back(const std::string& lev) { tolvan::SceneManager::LoadScene(lev); }

    static void BindMethods(tolvan::MethodTable<CarSpawner>& t) { t.Bind("Back", &CarSpawner::Back); }
};
