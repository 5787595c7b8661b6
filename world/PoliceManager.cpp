/*
 * Start settles the heat, either the developer's level set in Awake or a roll from the weather and
 * the world's seed, and schedules EnableHeat. EnableHeat goes on only at heat 3: it takes the
 * player's car from the free-roam or race manager, then spawns the units, gives them that car as
 * target and ties a minimap pointer to each.
 */
#include "world/PoliceManager.h"

#include "online/FreeRoamManager.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/render/QualitySettings.h"
#include "platform/store/SettingsStore.h"
#include "race/RaceManager.h"
#include "race/RacerPointer.h"
#include "world/CarPolice.h"
#include "world/HelicopterBehaviour.h"
#include "world/RandomWeather.h"

using namespace tolvan;

std::optional<int> PoliceManager::developerHeat;

namespace {
constexpr uint64_t kHeatStream = 0x4E47;
}

int PoliceManager::PoliceCount(bool freeRoam, int qualityLevel) { return (freeRoam ? 5 : 4) + (qualityLevel >= 1 ? 1 : 0); }

// Weather adds 2 and the draw 1: state 3 with draw 1 gives 3, while states 0 and 1 reach 1 at most
// and so bring no chase.
int PoliceManager::HeatFor(int weatherState, int draw) { return (weatherState >= 2 ? 2 : 0) + (draw != 0 ? 1 : 0); }

void PoliceManager::Awake() {
    if (developerHeat) {
        TestMode = true;
        HeatLevel = *developerHeat;
    }
}

void PoliceManager::Start() {
    // Returning before the Invoke means no chase is scheduled in multiplayer.
    if (Settings::GetInt("Multiplayer", 0) == 1) {
        World::Current().Destroy(*this);
        return;
    }
    if (!TestMode) {
        const int state = _Weather ? _Weather->State : 0;
        // A stream of its own from the world's seed: a seeded race draws the same with or without police.
        Random roll(World::Current().seed() * 0x9E3779B97F4A7C15ull + kHeatStream);
        HeatLevel = HeatFor(state, roll.Range(0, 2));
    }
    // The name must match the one registered in BindMethods.
    Invoke("EnableHeat", 2.0f);
}

void PoliceManager::EnableHeat() {
    if (HeatLevel != 3) return;
    World& world = World::Current();
    const bool freeRoam = static_cast<bool>(_FreeRoamManager);
    // Free roam takes precedence over a race; with neither manager the reference stays empty.
    Ref<SceneObject> chased = freeRoam ? _FreeRoamManager->PlayerCar : (_RaceManager ? _RaceManager->_PlayerCar : Ref<SceneObject>());
    Log::Infof("Police: heat {}, the chase is on", HeatLevel);
    if (Traffic) Traffic->SetActive(false);
    if (Spawns.empty()) {
        Log::Error("Police: no spawn points, no chase");
        return;
    }
    if (SceneObject* heli = world.Instantiate(PoliceHelicopter, Spawns[0], Euler(-90, 0, 0))) {
        spawned.emplace_back(heli);
        auto* behaviour = heli->GetComponent<HelicopterBehaviour>();
        if (behaviour) behaviour->Target = chased;
        // The pointer follows the helicopter's Body, not the spawned root object.
        if (SceneObject* pointer = world.Instantiate(PoliceHelicopterPointer, Vec3(0), Identity()))
            if (auto* p = pointer->GetComponent<Vrak::RacerPointer>(); p && behaviour) p->target = behaviour->Body;
    }
    int count = PoliceCount(freeRoam, QualitySettings::GetQualityLevel());
    // For example, 6 cars with 4 points become 4, which also keeps the index below in range.
    if (count > static_cast<int>(Spawns.size())) {
        // Each car needs a point of its own; fewer points send fewer cars.
        Log::Warningf("Police: {} spawn points for {} cars", Spawns.size(), count);
        count = static_cast<int>(Spawns.size());
    }
    for (int i = 0; i < count; ++i) {
        SceneObject* car = world.Instantiate(PoliceCar, Spawns[static_cast<size_t>(i)], Identity());
        // A car that could not be created is skipped along with its pointer; the others still
        // come.
        if (!car) continue;
        spawned.emplace_back(car);
        if (auto* police = car->GetComponent<CarPolice>()) police->Target = chased;
        if (SceneObject* pointer = world.Instantiate(PoliceCarPointer, Vec3(0), Identity()))
            if (auto* p = pointer->GetComponent<Vrak::RacerPointer>()) p->target = Ref<SceneObject>(car);
    }
}
