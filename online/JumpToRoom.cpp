/*
 * Takes the player from a scene with the car on show into a race room. Control passes along a
 * chain of network callbacks: StartJumpToRoom connects, OnConnectedToMaster joins the lobby, the
 * first room list received there leads to a join or a create, and OnJoinedRoom loads the race. A
 * failed connect is retried with growing waits, a failed join turns into a create, and a taken
 * name gets another number; when the attempts run out, GiveUp returns to the menu. The flags and
 * counters kept in the object stop repeated callbacks from starting a step twice.
 */
#include "online/JumpToRoom.h"

#include <fmt/format.h>

#include "common/Keys.h"
#include "common/RaceEnums.h"
#include "online/ConnectAndJoinRace.h"
#include "online/RoomNames.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "race/DataLoader.h"

using namespace tolvan;
namespace Keys = Vrak::Keys;

namespace {
constexpr std::string_view kDefaultRaceType = "Circuit";
constexpr int kDefaultLaps = 3;
}  // namespace

NetClient& JumpToRoom::Net() const { return NetworkSystem::ClientOf(gameObject().world()); }

void JumpToRoom::Show(const std::string& line) {
    if (status) status->text = line;
}

void JumpToRoom::Start() { StartCoroutine(StartJumpToRoom()); }

Routine JumpToRoom::StartJumpToRoom() {
    // Created offline, the car drops its network view and applies its own stored setup.
    Keys::Set(Keys::kMultiplayer, 0);
    Show("Getting your car ready");
    std::string path =
        ResourceFolder + Keys::GetIfPresent(Keys::kPlayerVehicle).value_or(std::string(Vrak::kDefaultPlayerVehicle));
    if (!World::HasTemplate(path)) {
        Log::Warningf("No car \"{}\" to show: showing the default car", path);
        path = ResourceFolder + std::string(Vrak::kDefaultPlayerVehicle);
    }
    const Vec3 at = CarSpawnPoint ? CarSpawnPoint->transform().position() : Vec3{0, 0, 0};
    const Quat facing = CarSpawnPoint ? CarSpawnPoint->transform().rotation() : Identity();
    if (SceneObject* car = gameObject().world().Instantiate(path, at, facing)) {
        showcaseCar = *car;
        if (auto* controller = car->GetComponent<VehicleController>()) controller->canControl = false;
    }
    // The car gets this long to set itself up with the flag still at 0, before it is raised for
    // the race.
    co_await Wait(0.2f);

    Keys::Set(Keys::kMultiplayer, 1);  // the race that follows runs online
    co_await EndOfFrame();

    // Set before connecting, so that joining a room whose race is already running brings its scene
    // along.
    Net().automaticallySyncScene = true;
    TryConnect();
}

void JumpToRoom::OnConnectFailed(DisconnectCause cause) {
    if (retryPending_ || gaveUp_) return;  // already counted when the connect was refused
    if (cause == DisconnectCause::ServerFull) {  // it answered: trying again at once would only be turned away
        GiveUp("The room server is full");
        // Written after GiveUp, which puts its own more general line in the status.
        Show("The room server is full: try again later");
        return;
    }
    Failed(ToString(cause));
}

void JumpToRoom::Failed(const std::string& cause) {
    // Without a network an immediate retry would spin for ever: back off, then leave.
    ++connectFailures_;
    if (connectFailures_ >= kConnectAttempts) {
        GiveUp(fmt::format("The room server could not be reached ({})", cause));
        return;
    }
    // Doubles with each failure in a row: the first gives 1 << 0 = 1 s, the second 2 s, the third
    // 1 << 2 = 4 s; the fourth has already given up above.
    const float seconds = kFirstRetrySeconds * static_cast<float>(1 << (connectFailures_ - 1));
    Log::Warningf("Connecting failed ({}): trying again in {:.0f} s", cause, seconds);
    Show(fmt::format("No connection: trying again in {:.0f} s", seconds));
    retryPending_ = true;
    StartCoroutine(Reconnect(seconds));
}

Routine JumpToRoom::Reconnect(float seconds) {
    co_await Wait(seconds);
    // Cleared before the attempt: while it is set OnConnectFailed ignores failures, and a failed
    // retry would end the chain.
    retryPending_ = false;
    TryConnect();
}

void JumpToRoom::TryConnect() {
    Show("Connecting to the room server");
    // A client that is not idle is already on its way, and its result comes through the callbacks.
    if (RoomNames::ConnectIfIdle(Net()) || Net().State() != ClientState::Idle) return;
    // Refused before it began (an address that is none): a failure like any other.
    Failed("no connection could be started");
}

void JumpToRoom::GiveUp(const std::string& why) {
    if (gaveUp_) return;
    gaveUp_ = true;
    Log::Errorf("{}: back to the menu", why);
    Show("No connection to the room server");
    // StartJumpToRoom raised this for the race; the menu must not inherit it.
    Keys::Set(Keys::kMultiplayer, 0);
    if (Net().IsConnected()) Net().Disconnect();
    if (World::HasScene(std::string(kMenuScene))) SceneManager::LoadScene(std::string(kMenuScene));
}

void JumpToRoom::OnConnectedToMaster() {
    connectFailures_ = 0;
    Show("Looking for a room");
    Net().JoinLobby();
}

std::string JumpToRoom::ChosenScene() const {
    const std::string stored = Settings::GetString(kJumpToScene, Scene);
    if (stored == Scene || World::HasScene(stored)) return stored;
    Log::Warningf("\"{}\" names no scene of the game: racing on {}", stored, Scene);
    return Scene;
}

std::string JumpToRoom::NewRoomName(const std::string& scene) {
    const std::string type = Settings::GetString(Keys::kRaceType.name, std::string(kDefaultRaceType));
    const int laps = Settings::GetInt(Keys::kLaps.name, kDefaultLaps);
    return RoomNames::RaceRoom(scene, type, laps, Keys::Get(Keys::kPlayerName));
}

void JumpToRoom::OnRoomListUpdate(const std::vector<RoomInfo>& rooms) {
    if (chosen_ || !Net().InLobby()) return;
    chosen_ = true;
    // Kept in the member because Create, also after a failed join, and OnJoinedRoom read the race
    // from it.
    Scene = ChosenScene();
    const std::string room = ConnectAndJoinRace::FirstRoomToJoin(rooms, Scene);
    if (room.empty()) {
        Create();
        return;
    }
    Log::Infof("Joining \"{}\"", room);
    Show("Joining " + room);
    Net().JoinRoom(room);
}

void JumpToRoom::Create() {
    // The base name is built once and each attempt number is applied to it, not to a name already
    // numbered.
    if (newRoom_.empty()) newRoom_ = NewRoomName(Scene);
    const std::string name = RoomNames::Retried(newRoom_, ++createAttempts_);
    RoomOptions options;
    options.maxPlayers = RoomNames::kMaxPlayers;
    Log::Infof("Creating \"{}\"", name);
    Show("Creating " + name);
    Net().CreateRoom(name, options);
}

void JumpToRoom::OnJoinRoomFailed(int, const std::string& message) {
    // Full or closed since the list was sent: a room of our own.
    Log::Infof("The room could not be joined ({})", message);
    Create();
}

void JumpToRoom::OnCreateRoomFailed(int code, const std::string& message) {
    // createAttempts_ already counts the refused create, so the eighth refusal fails this test and
    // gives up. Errors other than a taken name are not retried.
    if (code == ErrorCode::kRoomNameInUse && createAttempts_ < kCreateAttempts) {
        Log::Infof("\"{}\" is taken ({}): trying the next name", RoomNames::Retried(newRoom_, createAttempts_), message);
        Create();
        return;
    }
    GiveUp(fmt::format("No race room could be made ({})", message));
}

void JumpToRoom::OnJoinedRoom() {
    // A joiner of a room whose race is running follows the room's scene itself.
    if (loading_ || Net().IsLoadingLevel()) return;
    loading_ = true;
    StartCoroutine(StartARoom(Scene));
}

// Takes the name by value because the coroutine outlives the call that started it.
Routine JumpToRoom::StartARoom(std::string scene) {
    Show("Loading " + scene);
    async = Net().LoadLevel(scene);
    ClearMemory();
    while (async && !async->isDone) co_await NextFrame();
}

void JumpToRoom::ClearMemory() {
    Resources::UnloadUnusedAssets();
    Log::Info("MEMORY WAS CLEARED BY MENU MANAGER");
}
