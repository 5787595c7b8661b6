/*
 * Sets up a race when its track scene starts. Awake publishes the instance and, offline, scales
 * the drift goals. Start then either enters the online flow or runs the offline chain: settle the
 * rules of the race type, aim the path nodes, spawn the grid, name the racers and begin the
 * countdown or the starting-grid view. The steps share the manager's fields, and later ones rely
 * on earlier ones: spawning uses the racer count that the race type may have raised, and the
 * reflection camera needs the player's car.
 */
#include "race/RaceManager.h"

#include <algorithm>

#include "common/Keys.h"
#include "platform/assets/Resources.h"
#include "platform/net/Network.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "race/CameraManager.h"
#include "race/DataLoader.h"
#include "race/DriftPointController.h"
#include "race/GhostVehicle.h"
#include "race/Localization.h"
#include "race/MinimapFollowTarget.h"
#include "race/OpponentControl.h"
#include "race/OrbitAroundCamera.h"
#include "race/RaceUI.h"
#include "race/RacerPointer.h"
#include "race/RankManager.h"
#include "race/SoundManager.h"
#include "race/Statistics.h"
#include "race/TimeTrialConfig.h"
#include "world/FocusImageEffects.h"
#include "world/RandomWeather.h"

namespace Vrak {

namespace {
constexpr std::string_view kReflectionOption = "Reflection";  // option key, 0 when missing
constexpr int kNight = 2;                                      // RandomWeather::State
constexpr int kBandSize = 5;                                   // opponent templates per difficulty band
constexpr int kMinLaps = 1;
constexpr int kMaxLaps = 1000;
constexpr std::string_view kGhostShader = "Transparent/Diffuse";

std::vector<Ref<SceneObject>> DescendantsOf(const Ref<SceneObject>& container) {
    std::vector<Ref<SceneObject>> out;
    if (!container) return out;
    for (SceneObject* node : container->Descendants(true)) out.emplace_back(node);
    return out;
}
}  // namespace

std::string RaceManager::Localized(int line) const {
    return LocalizationManager ? LocalizationManager->LocalizeString(line) : std::string();
}

void RaceManager::Awake() {
    instance = this;
    // Preferences load before anything else because the difficulty and lap count read below may be
    // among them.
    if (loadRacePreferences)
        if (auto* loader = GetComponent<DataLoader>()) loader->LoadRacePreferences();

    // Online the multiplier is fixed at 3 and the drift goals are left unscaled here;
    // SetDriftPoints is the other place that scales them.
    if (Keys::Get(Keys::kMultiplayer) != 0) {
        DifMul = 3;
        return;
    }
    DifMul = static_cast<int>(aiDifficulty) + 1;
    if (Keys::Get(Keys::kSER) == 1) SERmul = 2;
    // The lap count is clamped only at spawning; scaling by a stored 0 would make every medal free.
    const float factor = static_cast<float>(std::clamp(totalLaps, kMinLaps, kMaxLaps) * DifMul);
    // Medium over 3 laps gives 2 * 3 = 6, so a gold goal of 10000 becomes 60000.
    goldDriftPoints *= factor;
    silverDriftPoints *= factor;
    bronzeDriftPoints *= factor;
}

// Multiplies the stored goals in place, so each call builds on the values it finds. The difficulty
// sets the factor even online, where DifMul itself returns to 3 once the goals are scaled.
void RaceManager::SetDriftPoints() {
    int factor = DifMul;
    if (aiDifficulty == AiDifficulty::Easy || aiDifficulty == AiDifficulty::Medium || aiDifficulty == AiDifficulty::Hard) {
        DifMul = static_cast<int>(aiDifficulty) + 1;
        factor = DifMul;
    }
    const float scale = static_cast<float>(std::clamp(totalLaps, kMinLaps, kMaxLaps) * factor);
    goldDriftPoints *= scale;
    silverDriftPoints *= scale;
    bronzeDriftPoints *= scale;
    if (Keys::Get(Keys::kMultiplayer) == 1) DifMul = 3;
}

void RaceManager::Start() {
    if (Keys::Get(Keys::kMultiplayer) == 1) {
        IsMultiplayer = true;
        StartCoroutine(JoinCheck());
        view = GetComponent<NetworkView>();
        if (auto* loader = GetComponent<DataLoader>(); loader && !loader->view) loader->view = view;
        if (RaceUI::instance) {
            RaceUI::instance->DisableStart();
            if (RaceUI::instance->WaitingForPlayerTXT) RaceUI::instance->WaitingForPlayerTXT->gameObject().SetActive(true);
        }
        SwitchRaceState(RaceState::Null);
        // Loaded after the room was joined (the menu's online race, the race-room transit): a
        // room already joined when the scene starts is set up now, as its join would have been.
        if (NetworkSystem::ClientOf(gameObject().world()).InRoom()) OnJoinedRoom();
        return;
    }
    SwitchRaceState(RaceState::Null);

    // The order matters: the race type can change the racer count, the lap count and
    // showStartingGrid, all of which SpawnRacers reads. The rev loop comes last because it looks
    // up cars that exist only after spawning.
    ConfigureRaceType();
    if (SoundManager::instance) SoundManager::instance->ApplyRaceType(_raceType);
    ConfigureNodes();
    SpawnRacers();

    // The engine revs on the grid while the clutch stays open.
    for (Statistics* racer : FindObjectsOfType<Statistics>())
        if (auto* vehicle = racer->GetComponent<VehicleController>()) {
            vehicle->canControl = true;
            vehicle->NGear = true;
        }
}

void RaceManager::ConfigureRaceType() {
    switch (_raceType) {
    case RaceType::Circuit:
        timerType = TimerType::CountUp;
        break;
    case RaceType::LapKnockout:
        // Two racers are the minimum because the lap count is one less than the racer count: 4
        // racers drive 3 laps, and a lone racer would get none.
        if (totalRacers <= 1) totalRacers = 2;
        timerType = TimerType::CountUp;
        totalLaps = totalRacers - 1;
        break;
    case RaceType::TimeTrial:
        break;
    case RaceType::SpeedTrap:
        if (SpeedTrapContainer) SpeedTrapContainer->SetActive(true);
        break;
    case RaceType::Checkpoints:
        timerType = TimerType::CountDown;
        if (CheckPointsContainer) CheckPointsContainer->SetActive(true);
        break;
    case RaceType::Elimination:
        if (totalRacers <= 1) totalRacers = 2;
        timerType = TimerType::CountDown;
        // The counter starts at the full interval; without this it would begin at whatever value
        // the field held.
        eliminationCounter = eliminationTime;
        break;
    case RaceType::Drift:
        showStartingGrid = true;
        timerType = timeLimit ? TimerType::CountDown : TimerType::CountUp;
        break;
    }
}

void RaceManager::ConfigureNodes() {
    const auto nodes = DescendantsOf(isReverse ? pathContainerReverse : pathContainer);
    // Aiming needs a node and a different next one, so a missing container or a single node leaves
    // the path as it is. The modulo below turns the last node towards the first, closing the loop.
    if (nodes.size() < 2) return;
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i]->transform().LookAt(nodes[(i + 1) % nodes.size()]->transform());
}

// Limits val to otherVal, and otherwise raises it to at least 1: (4, 3) gives 3 and (0, 5) gives
// 1. The upper limit is tested first, so (4, 0) gives 0.
int RaceManager::SetValue(int val, int otherVal) {
    if (otherVal < val) return otherVal;
    return std::max(val, 1);
}

std::string RaceManager::ReplaceString(std::string stringValue, const std::string& toRemove) {
    // An empty search text matches at every position and erases nothing, so the loop below would
    // not end.
    if (toRemove.empty()) return stringValue;
    for (size_t at = stringValue.find(toRemove); at != std::string::npos; at = stringValue.find(toRemove, at))
        stringValue.erase(at, toRemove.size());
    return stringValue;
}

void RaceManager::SetRacerAndLaps(int racerz) {
    totalRacers = racerz;
    // Keeps the lap-knockout rule of ConfigureRaceType, one lap fewer than racers, when the count
    // changes later.
    if (_raceType == RaceType::LapKnockout) totalLaps = racerz - 1;
}

// Needs a non-empty list, which SpawnRacers checks before each call. Order and no-duplicates modes
// remove the template they return, so it cannot be dealt twice from one entry; only the difficulty
// bands leave the list intact.
std::string RaceManager::PickOpponentTemplate() {
    const int count = static_cast<int>(opponentCars.size());
    if (_aiSpawnType == AISpawnType::Order) {
        std::string chosen = opponentCars.front();
        opponentCars.erase(opponentCars.begin());
        return chosen;
    }
    if (!allowDuplicateRacers) {
        const int index = Rand::Range(0, count);
        std::string chosen = opponentCars[index];
        opponentCars.erase(opponentCars.begin() + index);
        return chosen;
    }
    // Easy 0-4, Medium 5-9, Hard 10 to the end; a list too short for the band races its whole list.
    int first = static_cast<int>(aiDifficulty) * kBandSize;
    // The end is exclusive. With 12 cars Medium draws from 5 to 9 and Hard from 10 to 11; with 7
    // cars Medium draws from 5 to 6, while Hard starts past the end and falls back to the whole
    // list.
    int end = aiDifficulty == AiDifficulty::Hard ? count : std::min(first + kBandSize, count);
    if (first >= count) {
        if (!reportedBand_)
            Log::Warningf("Only {} opponent cars for the {} band: any of them may race", count, ToString(aiDifficulty));
        reportedBand_ = true;
        first = 0;
        end = count;
    }
    return opponentCars[Rand::Range(first, end)];
}

void RaceManager::PreparePlayerCar(SceneObject& car) {
    // Stored first because HandleReflection, called further down, attaches the camera to
    // _PlayerCar and leaves it detached when that is unset.
    _PlayerCar = car;
    auto* vehicle = car.GetComponent<VehicleController>();
    if (_raceType == RaceType::Drift) {
        auto* drift = car.GetComponent<DriftPointController>();
        // A template that already carries the component keeps its own; a new one is added only
        // when none is found.
        if (!drift) drift = &car.AddComponent<DriftPointController>();
        if (vehicle) vehicle->DriftPoint = Ref<Component>(drift);
    }
    if (auto* orbit = FindObjectOfType<OrbitAroundCamera>(true)) orbit->StartAnimation(car);
    if (RaceUI::instance) RaceUI::instance->SetPlayerCar(car);
    if (auto* camera = FindObjectOfType<VehicleCamera>(true)) camera->playerCar = car;
    if (CameraManager::instance && CameraManager::instance->playerCamera && vehicle)
        if (auto* focus = CameraManager::instance->playerCamera->GetComponentInChildren<FocusImageEffects>(true))
            focus->FindPlayer(*vehicle);
    HandleReflection();
    if (!RandomElements.empty() && Weather && Weather->State == kNight)
        EnableRandomObjects(Rand::Range(0, static_cast<int>(RandomElements.size())));
}

void RaceManager::SpawnRacers() {
    spawnpoints = DescendantsOf(isReverse ? spawnpointContainerReverse : spawnpointContainer);
    totalLaps = std::clamp(totalLaps, kMinLaps, kMaxLaps);
    // The grid limits the field: 6 racers on 4 spawn points become 4. The player then takes the
    // last slot, replacing any playerStartRank set before.
    totalRacers = SetValue(totalRacers, static_cast<int>(spawnpoints.size()));
    playerStartRank = totalRacers;

    // Order and no-duplicates modes use up one template per opponent, so a list shorter than the
    // field would run dry. Random picks with duplicates leave the list whole: 3 templates can
    // still fill 7 opponent slots.
    if (static_cast<int>(opponentCars.size()) < totalRacers - 1) {
        _aiSpawnType = AISpawnType::Randomized;
        allowDuplicateRacers = true;
    }

    for (int slot = 0; slot < totalRacers; ++slot) {
        Transform& point = spawnpoints[slot]->transform();
        if (slot != playerStartRank - 1) {
            // Without templates the opponent slots stay vacant, but the loop goes on so that the
            // player's slot is still reached.
            if (opponentCars.empty()) continue;
            const std::string path = PickOpponentTemplate();
            Instantiate(path, point.position(), point.rotation());
        } else if (!playerCar.empty()) {
            if (SceneObject* car = Instantiate(playerCar, point.position(), point.rotation())) PreparePlayerCar(*car);
        }
    }

    if (RankManager::instance) RankManager::instance->RefreshRacerCount();
    // Runs after the loop because it finds the racers by their Statistics component, so cars
    // spawned later would stay unnamed.
    SetRacerPreferences();

    // A car that carries the time-trial start gives its own start signal: no grid, no countdown.
    if (_PlayerCar && _PlayerCar->GetComponent<TimeTrialConfig>()) return;
    if (!showStartingGrid) {
        StartCoroutine(Countdown());
    } else {
        // No countdown is started on this branch; the race stays in the StartingGrid state until
        // something else moves it on.
        if (CameraManager::instance) CameraManager::instance->ActivateStartingGridCamera();
        SwitchRaceState(RaceState::StartingGrid);
        if (RaceUI::instance) RaceUI::instance->UpdateRaceInformationUI();
    }
}

// Draws without putting back, so a name repeats only if the list holds it twice or has been
// reloaded. With no names to load, opponent 3 is called "Racer 3".
std::string RaceManager::NextOpponentName(int opponentNumber) {
    // Short or missing name lists are dealt out again rather than read past their end.
    if (opponentNamesList.empty()) LoadRacerNames();
    if (opponentNamesList.empty()) return "Racer " + std::to_string(opponentNumber);
    const int index = Rand::Range(0, static_cast<int>(opponentNamesList.size()));
    std::string name = opponentNamesList[index];
    opponentNamesList.erase(opponentNamesList.begin() + index);
    return name;
}

void RaceManager::SetRacerPreferences() {
    auto aimPointer = [](const std::string& path, SceneObject& racer) {
        if (SceneObject* pointer = World::Current().Instantiate(path))
            if (auto* marker = pointer->GetComponent<RacerPointer>()) marker->target = racer;
    };

    // Online only this client's own car is set up here, and the opponent naming and difficulty
    // below are skipped.
    if (IsMultiplayer) {
        if (!_PlayerCar) return;
        if (auto* stats = _PlayerCar->GetComponent<Statistics>()) stats->racerDetails.racerName = playerName;
        if (!playerPointer.empty()) aimPointer(playerPointer, *_PlayerCar);
        if (MiniMapCam) MiniMapCam->target = _PlayerCar;
        return;
    }

    const auto racers = FindObjectsOfType<Statistics>();
    if (opponentNamesList.empty()) LoadRacerNames();
    int opponentNumber = 0;
    for (Statistics* racer : racers) {
        SceneObject& car = racer->gameObject();
        car.SetName(ReplaceString(car.name(), "(Clone)"));
        if (car.CompareTag("Player")) {
            if (assignPlayerName) racer->racerDetails.racerName = playerName;
            if (showRacerPointers && !playerPointer.empty()) {
                aimPointer(playerPointer, car);
                if (MiniMapCam) MiniMapCam->target = car;
            }
            // Leaving before the counter rises keeps the player out of the numbering, so fallback
            // names count opponents only.
            continue;
        }
        ++opponentNumber;
        if (assignAiRacerNames) racer->racerDetails.racerName = NextOpponentName(opponentNumber);
        if (showRacerPointers && !opponentPointer.empty()) aimPointer(opponentPointer, car);
        if (auto* driver = car.GetComponent<OpponentControl>()) driver->SetDifficulty(aiDifficulty);
    }
}

void RaceManager::LoadRacerNames() {
    const auto text = Resources::LoadText("RacerNames");
    if (!text) {
        if (!reportedNames_)
            Log::Warning(
                "Names not found! Please add a .txt file named 'RacerNames' with a list of names to /Resources "
                "folder.");
        reportedNames_ = true;
        return;
    }
    size_t begin = 0;
    while (true) {
        // The last line may lack a line break: end is then npos, the rest of the text is taken and
        // the loop stops. "Ann\r\nBob" gives "Ann" and "Bob", with the carriage return dropped.
        const size_t end = text->find('\n', begin);
        std::string line = text->substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        opponentNamesList.push_back(std::move(line));
        if (end == std::string::npos) break;
        begin = end + 1;
    }
}

void RaceManager::HandleReflection() {
    if (!RefCam) return;
    // Any value but 1, a missing option included, removes the camera from the scene instead of
    // merely leaving it off.
    if (Settings::GetInt(kReflectionOption, 0) != 1) {
        Destroy(*RefCam);
        return;
    }
    if (!_PlayerCar) return;
    // Parented before it is placed, so the offset counts from the car: one unit above its origin,
    // with the car's own rotation. It is switched on last, already in position.
    RefCam->transform().SetParent(&_PlayerCar->transform(), false);
    RefCam->transform().SetLocalPosition({0, 1, 0});
    RefCam->transform().SetLocalRotation(Identity());
    RefCam->SetActive(true);
}

void RaceManager::EnableRandomObjects(int _index) {
    // Also a peer message: the index is checked before it selects anything.
    if (_index < 0 || _index >= static_cast<int>(RandomElements.size())) {
        Log::Warningf("No night object {} (the scene has {})", _index, RandomElements.size());
        return;
    }
    if (RandomElements[_index]) RandomElements[_index]->SetActive(true);
}

void RaceManager::CreateGhostVehicle(SceneObject& racer) {
    // One ghost exists at a time; the earlier one goes before the new copy is made.
    if (activeGhostCar) Destroy(*activeGhostCar);
    SceneObject& ghost = Instantiate(racer, Vector3::zero, Identity());
    ghost.SetName("Ghost");
    // The copy takes over the racer's tag, and code such as SetRacerPreferences recognises the
    // player by "Player", so the tag is replaced.
    ghost.SetTag("Untagged");
    activeGhostCar = ghost;
    const int ignore = Layers::NameToLayer("IgnoreCollision");
    // The layer is set on the parts one by one because the copied car is made of many objects,
    // each with a layer of its own.
    for (SceneObject* part : ghost.Descendants(true)) part->SetLayer(ignore);
    for (MeshRenderer* renderer : ghost.GetComponentsInChildren<MeshRenderer>(true)) {
        if (useGhostMaterial) {
            // Every slot gets the same ghostMaterial, so the shader and alpha settings used below
            // do not apply in this mode.
            for (auto& slot : renderer->sharedMaterials) slot = ghostMaterial;
            continue;
        }
        for (const auto& material : renderer->materials()) {
            if (!material) continue;
            material->shader = ghostShader.empty() ? std::string(kGhostShader) : ghostShader;
            Color color = material->color();
            // Only the alpha changes, so each part keeps its own colour, at 30 % opacity by
            // default.
            color.a = ghostAlpha;
            material->SetColor(color);
        }
    }
    // The copy brings the racer's input components along, so they are turned off before playback
    // starts to move the ghost.
    DisableRacerInput(ghost);
    if (auto* playback = ghost.GetComponent<GhostVehicle>()) playback->StartGhost();
}

}  // namespace Vrak
