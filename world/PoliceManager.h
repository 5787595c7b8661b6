#pragma once
// The police chase of a race or free-roam scene, offline only: a heat level rolled from
// the weather as the scene starts, and at the top level, 2 s in, the traffic cleared and
// a helicopter and a group of police cars sent after the player, each on the minimap.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

class FreeRoamManager;
class RandomWeather;
namespace Vrak {
class RaceManager;
}

class PoliceManager : public tolvan::Component {
public:
    tolvan::Ref<FreeRoamManager> _FreeRoamManager;
    tolvan::Ref<Vrak::RaceManager> _RaceManager;
    tolvan::Ref<RandomWeather> _Weather;
    tolvan::Ref<tolvan::SceneObject> Traffic;
    int HeatLevel = 0;
    bool TestMode = false;
    std::string PoliceHelicopter, PoliceCar;                   // template paths
    std::string PoliceHelicopterPointer, PoliceCarPointer;     // template paths
    std::vector<tolvan::Vec3> Spawns;  // 0: the helicopter and the first car; i: car i

    // A developer's chase: every manager wakes with TestMode set and this level.
    static std::optional<int> developerHeat;

    void Awake() override;
    void Start() override;
    void EnableHeat();

    // 5 in free roam, 4 in a race, one more from quality level 1.
    static int PoliceCount(bool freeRoam, int qualityLevel);
    // 0 or 1 by day and at dusk, 2 or 3 at night and in rain; `draw` is 0 or 1.
    static int HeatFor(int weatherState, int draw);

    // What the chase put in the scene, for the HUD and tests.
    std::vector<tolvan::Ref<tolvan::SceneObject>> spawned;

    static void BindMethods(tolvan::MethodTable<PoliceManager>& t) { t.Bind("EnableHeat", &PoliceManager::EnableHeat); }
};
