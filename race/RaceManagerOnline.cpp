#include <algorithm>

#include "common/Keys.h"
#include "platform/net/Network.h"
#include "platform/net/SenderChecks.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "race/CameraManager.h"
#include "race/DataLoader.h"
#include "race/DriftPointController.h"
#include "race/OrbitAroundCamera.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/RankManager.h"
#include "race/Statistics.h"
#include "world/FocusImageEffects.h"
#include "world/RandomWeather.h"

namespace Vrak {

namespace {
constexpr int kOnlineGridSlots = 4;
constexpr int kWaitingRoomCount = 30;
constexpr int kRoomClosesAt = 10;
constexpr int kWaitingLine = 6;
constexpr int kNight = 2;  // RandomWeather::State
constexpr int kMinLaps = 1;
constexpr int kMaxLaps = 1000;
constexpr float kJoinCheckSeconds = 10;
constexpr float kSlotRadius = 2.5f;        // a car this close to a grid slot holds it
constexpr std::string_view kMenuScene = "CarMenu";
constexpr std::string_view kVoiceOption = "Voice";
constexpr std::string_view kVoiceResource = "VoiceChat";

std::vector<Ref<SceneObject>> DescendantsOf(const Ref<SceneObject>& container) {
    std::vector<Ref<SceneObject>> out;
    if (!container) return out;
    for (SceneObject* node : container->Descendants(true)) out.emplace_back(node);
    return out;
}

// The multiplayer client of the world this session lives in.
NetClient& Net(const Component& c) { return NetworkSystem::ClientOf(c.gameObject().world()); }

bool IsFull(const Room& room) { return room.MaxPlayers() > 0 && room.PlayerCount() >= room.MaxPlayers(); }
}  // namespace

// ---------------------------------------------------------------- set-up

Routine RaceManager::JoinCheck() {
    co_await Wait(kJoinCheckSeconds);
    if (_PlayerCar) co_return;
    Log::Warning("No car 10 s after the start of the online race: back to the menu");
    // A join that completes later must not leave this client in the room while it is in the menu.
    if (Net(*this).IsConnected()) Net(*this).Disconnect();
    SceneManager::LoadScene(std::string(kMenuScene));
}

void RaceManager::OnJoinedRoom() {
    if (Keys::Get(Keys::kMultiplayer) != 1 || !Net(*this).IsMasterClient() || preferencesShared_) return;
    preferencesShared_ = true;  // once: the join held back for the load may still arrive
    if (auto* loader = GetComponent<DataLoader>()) loader->LoadRacePreferencesMultiplayer();
}

void RaceManager::StartMP() { StartCoroutine(OnlineSetUp()); }

Routine RaceManager::OnlineSetUp() {
    co_await Wait(0.1f);
    StartCoroutine(WaitingPlayerCount());
    co_await EndOfFrame();

    ConfigureRaceType();
    // Whatever the shared settings and the race type made of it, the race has at least one lap.
    totalLaps = std::clamp(totalLaps, kMinLaps, kMaxLaps);
    co_await EndOfFrame();

    ConfigureNodes();
    co_await EndOfFrame();

    SpawnPlayerMP();
    co_await EndOfFrame();

    std::vector<Ref<Statistics>> racers;
    for (Statistics* racer : FindObjectsOfType<Statistics>()) racers.emplace_back(racer);
    co_await EndOfFrame();

    for (auto& racer : racers)
        if (racer && DrivenHere(racer->gameObject()))
            if (auto* vehicle = racer->GetComponent<VehicleController>()) {
                vehicle->canControl = true;
                vehicle->NGear = true;
            }
    co_await Wait(0.5f);

    SetVoiceChat(1);
}

void RaceManager::SpawnPlayerMP() { StartCoroutine(OnlineSpawn()); }

int RaceManager::ChooseGridSlot() const {
    const int slots = std::min(kOnlineGridSlots, static_cast<int>(spawnpoints.size()));
    // Arrival order: every player knows the ones who joined before it, so two players who
    // spawn at the same moment never pick the same place.
    int place = 0;
    const int self = Net(*this).LocalPlayer().ActorNumber();
    for (const Player& player : Net(*this).PlayerList())
        if (player.ActorNumber() <= self) ++place;
    if (place <= 0) place = kOnlineGridSlots;

    const auto cars = FindObjectsOfType<Statistics>();
    auto taken = [&](int slot) {
        if (!spawnpoints[slot]) return true;
        const Vec3 at = spawnpoints[slot]->transform().position();
        return std::any_of(cars.begin(), cars.end(), [&](const Statistics* car) {
            Vec3 d = car->transform().position() - at;
            d.y = 0;
            return Magnitude(d) < kSlotRadius;
        });
    };
    // A player who left before us lowers our place: the car of the one after us may already stand there.
    if (place <= slots && !taken(place - 1)) return place;
    for (int slot = 0; slot < slots; ++slot)
        if (!taken(slot)) return slot + 1;
    return 0;
}

Routine RaceManager::OnlineSpawn() {
    spawnpoints = DescendantsOf(isReverse ? spawnpointContainerReverse : spawnpointContainer);
    if (spawnpoints.size() < static_cast<size_t>(kOnlineGridSlots))
        Log::Warningf("The track has {} grid slots; an online race needs {}", spawnpoints.size(), kOnlineGridSlots);
    co_await EndOfFrame();

    playerStartRank = ChooseGridSlot();
    if (playerStartRank == 0) Log::Warning("Every grid slot is taken: no car for this player");
    co_await EndOfFrame();

    const int slots = std::min(kOnlineGridSlots, static_cast<int>(spawnpoints.size()));
    for (int slot = 0; slot < slots; ++slot) {
        if (slot != playerStartRank - 1 || playerCar.empty()) continue;
        const std::string path =
            ResourceFolder + Keys::GetIfPresent(Keys::kPlayerVehicle).value_or(std::string(kDefaultPlayerVehicle));
        if (!World::HasTemplate(path)) {
            Log::Warningf("No car template \"{}\" to race online", path);
            break;
        }
        const Transform& point = spawnpoints[slot]->transform();
        SceneObject* car = Net(*this).Instantiate(path, point.position(), point.rotation());
        if (!car) break;
        _PlayerCar = car;
        auto* vehicle = car->GetComponent<VehicleController>();
        if (vehicle) vehicle->NGear = true;
        co_await EndOfFrame();

        if (!_PlayerCar) break;
        if (_raceType == RaceType::Drift) {
            auto* drift = _PlayerCar->GetComponent<DriftPointController>();
            if (!drift) drift = &_PlayerCar->AddComponent<DriftPointController>();
            if (vehicle) vehicle->DriftPoint = Ref<Component>(drift);
        }
        co_await EndOfFrame();

        if (!_PlayerCar) break;
        if (auto* orbit = FindObjectOfType<OrbitAroundCamera>(true)) orbit->StartAnimation(*_PlayerCar);
        co_await EndOfFrame();

        if (!_PlayerCar) break;
        if (RaceUI::instance) RaceUI::instance->SetPlayerCar(*_PlayerCar);
        if (auto* camera = FindObjectOfType<VehicleCamera>(true)) camera->playerCar = _PlayerCar;
        co_await EndOfFrame();

        if (!_PlayerCar) break;
        vehicle = _PlayerCar->GetComponent<VehicleController>();
        if (CameraManager::instance && CameraManager::instance->playerCamera && vehicle)
            if (auto* focus = CameraManager::instance->playerCamera->GetComponentInChildren<FocusImageEffects>(true))
                focus->FindPlayer(*vehicle);
        co_await EndOfFrame();

        HandleReflection();
        co_await EndOfFrame();

        if (Net(*this).IsMasterClient() && view && view->IsMine() && !RandomElements.empty() && Weather &&
            Weather->State == kNight)
            view->RPC("EnableRandomObjects", RpcTarget::AllBuffered, Rand::Range(0, static_cast<int>(RandomElements.size())));
        co_await EndOfFrame();
    }

    // Without a car there is nothing to announce; the join check takes the player back to the menu.
    NetworkView* carView = _PlayerCar ? _PlayerCar->GetComponent<NetworkView>() : nullptr;
    if (!carView || !view) co_return;
    const int carId = carView->viewID;

    view->RPC("AddPlayer", RpcTarget::AllBufferedViaServer, carId);
    co_await EndOfFrame();

    SetRacerPreferences();
    co_await EndOfFrame();

    std::string name = Keys::Get(Keys::kPlayerName);
    if (name.empty()) name = "Driver" + std::to_string(Rand::Range(0, 999));
    Net(*this).SetNickName(name);
    co_await Wait(0.5f);

    if (view) view->RPC("AssignPlayerName", RpcTarget::OthersBuffered, name, Keys::Get(Keys::kReputation), carId);
    co_await Wait(2.0f);

    if (view) view->RPC("AssignOthersPointer", RpcTarget::OthersBuffered, carId);
    co_await Wait(0.5f);

    // A start signal that came during the spawn has already run the countdown: the grid would undo it.
    if (onlineCountdownStarted_) co_return;
    // Every player waits on the grid for the master's start signal, whatever the track's
    // own start: a race that counted down on its own would start each client at another time.
    if (CameraManager::instance) CameraManager::instance->ActivateStartingGridCamera();
    SwitchRaceState(RaceState::StartingGrid);
    if (RaceUI::instance) RaceUI::instance->UpdateRaceInformationUI();
}

Routine RaceManager::WaitingPlayerCount() {
    int count = kWaitingRoomCount;
    while (true) {
        co_await Wait(1.0f);
        count -= 1;
        if (RaceUI::instance) RaceUI::instance->UpdateWaitingForPlayerTXT(Localized(kWaitingLine) + std::to_string(count));
        if (count == kRoomClosesAt && Net(*this).IsMasterClient())
            if (Room* room = Net(*this).CurrentRoom()) {
                room->SetIsOpen(false);
                room->SetIsVisible(false);
            }
        if (count <= 0) {
            if (Net(*this).IsMasterClient() && view) view->RPC("StartCountDown", RpcTarget::AllBuffered);
            co_return;
        }
    }
}

void RaceManager::SetVoiceChat(int mul) {
    if (mul != 0 && Settings::GetInt(kVoiceOption, 0) == 1) {
        if (!Net(*this).Instantiate(std::string(kVoiceResource), Vector3::zero, Identity()))
            Log::Warning("The voice object could not be created");
        return;
    }
    if (VoiceChat) Destroy(*VoiceChat);
}

void RaceManager::CallRemovePlayer() {
    NetworkView* carView = _PlayerCar ? _PlayerCar->GetComponent<NetworkView>() : nullptr;
    if (!view || !carView) return;
    view->RPC("RemovePlayer", RpcTarget::All, carView->viewID);
}

// ---------------------------------------------------------------- room management

void RaceManager::OnPlayerEnteredRoom(const Player&) {
    if (!IsMultiplayer || raceStarted || !Net(*this).IsMasterClient()) return;
    Room* room = Net(*this).CurrentRoom();
    if (!room || !IsFull(*room)) return;
    room->SetIsOpen(false);
    room->SetIsVisible(false);
}

void RaceManager::OnPlayerLeftRoom(const Player&) {
    if (!IsMultiplayer || raceStarted || !Net(*this).IsMasterClient()) return;
    Room* room = Net(*this).CurrentRoom();
    if (!room || IsFull(*room)) return;
    room->SetIsOpen(true);
    room->SetIsVisible(true);
}

// ---------------------------------------------------------------- handlers

bool RaceManager::FromMaster(const MessageInfo& info, std::string_view message) const {
    return SentByMaster(Net(*this), info, message);
}

SceneObject* RaceManager::CarOf(int viewId, int sender, std::string_view message) const {
    return CarOfSender(Net(*this), viewId, sender, message);
}

void RaceManager::StartOnlineCountdown() {
    if (onlineCountdownStarted_) return;
    onlineCountdownStarted_ = true;
    if (RaceUI::instance) RaceUI::instance->StartCountDown();
    else StartCoroutine(Countdown());
}

void RaceManager::StartCountDown(const MessageInfo& info) {
    if (FromMaster(info, "StartCountDown")) StartOnlineCountdown();
}

void RaceManager::EnableRandomObjectsMP(int _index, const MessageInfo& info) {
    if (!FromMaster(info, "EnableRandomObjects")) return;
    // Each player's weather follows their own clock: the master's night object is shown
    // only where it is night too. A bad index is still logged by EnableRandomObjects.
    const bool valid = _index >= 0 && _index < static_cast<int>(RandomElements.size());
    if (valid && (!Weather || Weather->State != kNight)) return;
    EnableRandomObjects(_index);
}

void RaceManager::AddPlayer(int placarWiev, const MessageInfo& info) {
    SceneObject* car = CarOf(placarWiev, info.senderActor, "AddPlayer");
    if (!car || !RankManager::instance) return;
    if (auto* stats = car->GetComponent<Statistics>()) RankManager::instance->AddPlayer(*stats);
}

bool RaceManager::ReportFinishOnline(Statistics& racer) {
    if (!IsMultiplayer || !Net(*this).InRoom()) return false;
    if (!DrivenHere(racer.gameObject())) return true;  // its owner reports it
    auto* carView = racer.GetComponent<NetworkView>();
    if (!carView || !view) return false;
    if (std::find(finishesSent_.begin(), finishesSent_.end(), carView->viewID) != finishesSent_.end()) return true;
    finishesSent_.push_back(carView->viewID);
    // The room's order is the same for everybody, the sender included.
    view->RPC("RacerFinished", RpcTarget::AllBufferedViaServer, carView->viewID, racer.speedRecord);
    return true;
}

void RaceManager::RacerFinished(int placarWiev, float speedRecord, const MessageInfo& info) {
    SceneObject* car = CarOf(placarWiev, info.senderActor, "RacerFinished");
    Statistics* stats = car ? car->GetComponent<Statistics>() : nullptr;
    if (!stats) return;
    if (std::any_of(finishers_.begin(), finishers_.end(), [&](const Finisher& f) { return f.car == placarWiev; })) return;
    int place = 1;
    if (_raceType == RaceType::SpeedTrap) {
        // Ahead are the earlier finishers that were at least as fast through the traps.
        for (const Finisher& f : finishers_)
            if (f.speedRecord >= speedRecord) ++place;
        stats->speedRecord = speedRecord;
    } else {
        place += static_cast<int>(finishers_.size());
    }
    finishers_.push_back({placarWiev, speedRecord});
    // A drift race pays the medal of the car's own points.
    if (_raceType == RaceType::Drift) place = stats->rank;
    stats->FinishInPlace(place);
}

void RaceManager::RemovePlayer(int placarWiev, const MessageInfo& info) {
    SceneObject* car = CarOf(placarWiev, info.senderActor, "RemovePlayer");
    if (!car || !RankManager::instance) return;
    if (auto* stats = car->GetComponent<Statistics>()) RankManager::instance->RemovePlayer(*stats);
}

}  // namespace Vrak
