#pragma once
// A traffic spawn point: one car of a list at a time, sent towards a direction marker and
// removed after a fixed time, then another after a pause. Online and at low quality its
// `Parent` goes; below `MinQuality` the point itself goes. Cars are this device's own.
#include <string>
#include <vector>

#include "platform/core/random.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

class FreeRoamManager;

class SpawnTrafficCar : public tolvan::Component {
public:
    std::vector<std::string> Cars;  // template paths, each with a SmartCarController
    tolvan::Ref<tolvan::SceneObject> Direction;
    float TimeToSpawn = 20;
    tolvan::Ref<FreeRoamManager> Manager;
    tolvan::Ref<tolvan::SceneObject> SpawnedCar;
    tolvan::Ref<tolvan::SceneObject> Parent;
    // The game's quality levels run 0 to 2: a lowest level of 3 kept every point that left it
    // unset from ever spawning, so unset means the top level.
    float MinQuality = 2;

    void Start() override;

    tolvan::Routine SetUp();
    tolvan::Routine Spawn();

    // Whether the set-up removes `Parent`, and the point itself.
    static bool RemovesParent(bool online, int qualityLevel) { return online || qualityLevel <= 1; }
    static bool RemovesItself(int qualityLevel, float minQuality) { return static_cast<float>(qualityLevel) < minQuality; }

private:
    tolvan::Random random_;  // the schedule and the choice of car: a stream of the point's own
};
