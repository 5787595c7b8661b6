#include "scenes/PlayerCarTemplates.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/net/NetClient.h"
#include "platform/net/NetworkTransformSync.h"
#include "platform/net/NetworkView.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "common/Keys.h"
#include "garage/CarSetup.h"
#include "race/AutoRespawn.h"
#include "race/PlayerControl.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "race/TimeTrialConfig.h"
#include "race/WaypointArrow.h"
#include "scenes/CarSounds.h"
#include "scenes/ParticleDressing.h"
#include "world/CarExtras.h"

namespace tolvan::scenes {

std::vector<std::string> RegisterPlayerCarTemplates() {
    std::vector<std::string> names;
    const std::filesystem::path folder = Resources::Root() / "PlayerVehicles";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        names.push_back(entry.path().stem().string());
    }
    if (error) Log::Errorf("No player cars: cannot read {} ({})", folder.string(), error.message());
    std::sort(names.begin(), names.end());
    std::vector<std::string> registered;
    for (const std::string& name : names) {
        auto definition = Resources::LoadJson("PlayerVehicles/" + name + ".json");
        if (!definition) continue;  // the parse error is logged
        // A car with a bad value is left out rather than raced on defaults or blown apart by its physics.
        if (std::string problem = CheckVehicleDefinition(*definition, (folder / (name + ".json")).string());
            !problem.empty()) {
            Log::Errorf("{}; the car is left out", problem);
            continue;
        }
        // The recipe keeps the parsed record: every spawn builds from memory.
        auto shared = std::make_shared<const nlohmann::json>(std::move(*definition));
        World::RegisterTemplate("PlayerVehicles/" + name, [shared, name](SceneObject& root) {
            BuildVehicle(root, *shared);
            // What the race framework expects on the player's car.
            root.SetTag("Player");
            root.AddComponent<NetworkView>();  // removes itself offline
            // Online, another player's copy is moved by its owner's motion alone.
            root.AddComponent<NetworkTransformSync>();
            auto& stats = root.AddComponent<Vrak::Statistics>();
            stats.racerDetails.vehicleName = shared->value("displayName", name);
            root.AddComponent<Vrak::ProgressTracker>();
            root.AddComponent<Vrak::PlayerControl>().inputType = Vrak::PlayerControl::InputTypes::Desktop;
            root.AddComponent<Vrak::WaypointArrow>();
            root.AddComponent<Vrak::AutoRespawn>();
            root.AddComponent<CarSounds>();
            AddCarParticles(root);
            Vrak::AddCarSetup(root, *shared);
            Vrak::AddCarExtras(root, *shared);
            // The car of an offline time trial carries its own start, in place of the grid and countdown.
            const Vrak::RaceManager* race = Vrak::RaceManager::instance.get();
            if (race && race->_raceType == Vrak::RaceType::TimeTrial && Vrak::Keys::Get(Vrak::Keys::kMultiplayer) == 0)
                root.AddComponent<Vrak::TimeTrialConfig>();
        });
        NetClient::RegisterNetworkTemplate("PlayerVehicles/" + name);
        registered.push_back(name);
    }
    if (std::find(registered.begin(), registered.end(), "DefaultCar") == registered.end())
        Log::Error("No player car \"DefaultCar\": races without a stored car cannot start");
    return registered;
}

}  // namespace tolvan::scenes
