#include "online/FreeRoamManager.h"

#include <algorithm>
#include <cmath>

#include "common/Keys.h"
#include "online/CarMeeting.h"
#include "online/InRoomChat.h"
#include "platform/audio/AudioListener.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "race/SoundManager.h"
#include "world/CameraLoadOptions.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "platform/net/SenderChecks.h"
#include "platform/store/SettingsStore.h"
#include "race/DataLoader.h"
#include "race/MinimapFollowTarget.h"
#include "race/RaceManager.h"
#include "race/RacerName.h"
#include "race/RacerPointer.h"
#include "world/FocusImageEffects.h"
#include "world/RandomWeather.h"

using namespace tolvan;
namespace Keys = Vrak::Keys;

namespace {
constexpr float kJoinCheckSeconds = 10;
constexpr int kNight = 2;  // RandomWeather::State
constexpr int kCoverMeetWins = 5;
constexpr int kSpecialMeetWins = 10;
constexpr float kLazerRaceYaw = 90;
constexpr int kDriverNumbers = 999;  // "Driver0" to "Driver998"
constexpr std::string_view kMenuScene = "CarMenu";
constexpr std::string_view kVoiceResource = "VoiceChat";

NetClient& Net(const Component& c) { return NetworkSystem::ClientOf(c.gameObject().world()); }
}  // namespace

// ---------------------------------------------------------------- start-up

void FreeRoamManager::Start() {
    if (fadeOnStart && screenFade) StartCoroutine(ScreenFadeOut(fadeSpeed));
    if (Keys::Get(Keys::kMultiplayer) == 1) {
        IsMultiplayer = true;
        StartCoroutine(CheckJoinSucessfull());
        if (!view) view = GetComponent<NetworkView>();
        if (RacePanel) RacePanel->SetActive(false);
        // The join was asked for before this scene loaded: a room already joined spawns now.
        if (Net(*this).InRoom()) SpawnPlayer(true);
    } else {
        IsMultiplayer = false;
        SpawnPlayer(false);
        SetVoiceChat(false);
        if (ChatButton) ChatButton->SetActive(false);
    }
    SetMiniMap();
}

Routine FreeRoamManager::ScreenFadeOut(float speed) {
    Color c = screenFade->color;
    c.a = 1;
    screenFade->color = c;
    while (screenFade && screenFade->color.a > 0) {
        Color now = screenFade->color;
        now.a -= Time::deltaTime() * speed;
        screenFade->color = now;
        co_await NextFrame();
    }
}

Routine FreeRoamManager::CheckJoinSucessfull() {
    co_await Wait(kJoinCheckSeconds);
    if (PlayerCar) co_return;
    Log::Warning("No car 10 s into the free-roam scene: back to the menu");
    // A join that completes later must not keep this client in a room while it is in the menu.
    if (Net(*this).IsConnected()) Net(*this).Disconnect();
    SceneManager::LoadScene(std::string(kMenuScene));
}

void FreeRoamManager::SetMiniMap() {
    if (MiniMapMat) MiniMapMat->SetTexture("_MainTex", MiniMapTexture);
    if (MiniMapObj) MiniMapObj->SetActive(true);
}

// ---------------------------------------------------------------- spawning

std::string FreeRoamManager::NickName(std::string_view stored, int drawn) {
    if (!stored.empty()) return std::string(stored);
    return "Driver" + std::to_string(drawn);
}

FreeRoamManager::SpawnPose FreeRoamManager::SpawnPosition(const std::vector<Ref<SceneObject>>& points) const {
    const char* const keys[2][4] = {{"PositionX", "PositionY", "PositionZ", "RotationY"},
                                    {"PositionXLR", "PositionYLR", "PositionZLR", "RotationYLR"}};
    const auto& k = keys[IsLazerRace ? 1 : 0];
    if (SavePlayerPosition && Settings::HasKey(k[0])) {
        const Vec3 at(static_cast<float>(Settings::GetInt(k[0])), static_cast<float>(Settings::GetInt(k[1])),
                      static_cast<float>(Settings::GetInt(k[2])));
        return {at, Euler(0, static_cast<float>(Settings::GetInt(k[3])), 0)};
    }
    const float yaw = IsLazerRace ? kLazerRaceYaw : 0;
    std::vector<const SceneObject*> present;
    for (const auto& p : points)
        if (p) present.push_back(p.get());
    if (present.empty()) {
        Log::Warning("The free-roam scene has no spawn points: the car starts at the manager");
        return {transform().position(), Euler(0, yaw, 0)};
    }
    const SceneObject* point = present[Rand::Range(0, static_cast<int>(present.size()))];
    return {point->transform().position(), Euler(0, yaw, 0)};
}

void FreeRoamManager::SpawnPlayer(bool MultiPlayer) {
    if (MultiPlayer) {
        // The joined-room report starts it once; a second report would spawn a second car.
        if (spawning_ || PlayerCar) return;
        spawning_ = true;
        StartCoroutine(OnlineSpawn());
        return;
    }
    const SpawnPose pose = SpawnPosition(SinglePlayerSpawn);
    const std::string path =
        ResourceFolder + Keys::GetIfPresent(Keys::kPlayerVehicle).value_or(std::string(Vrak::kDefaultPlayerVehicle));
    SceneObject* car = World::HasTemplate(path) ? gameObject().world().Instantiate(path, pose.position, pose.rotation) : nullptr;
    if (!car) {
        Log::Errorf("No car template \"{}\" for free roam", path);
        return;
    }
    PlayerCar = car;
    CarController = car->GetComponent<VehicleController>();
    if (CarController) {
        CarController->canControl = true;
        CarController->NGear = false;
    }
    if (vehicleCamera) vehicleCamera->SetPlayerCar(car);
    AssignPlayerPointer();
    if (auto* focus = FindObjectOfType<FocusImageEffects>(); focus && CarController) focus->FindPlayer(*CarController);
    HandleReflection();
    if (meet) {
        if (!meet->RaceScenes.empty())
            meet->Scene = meet->RaceScenes[Rand::Range(0, static_cast<int>(meet->RaceScenes.size()))];
        EnableCarMeets();
    }
    if (Weather && Weather->State == kNight && !RandomObjects.empty())
        EnableRandomObjects(Rand::Range(0, static_cast<int>(RandomObjects.size())));
}

void FreeRoamManager::OnJoinedRoom() {
    if (IsMultiplayer) SpawnPlayer(true);
}

Routine FreeRoamManager::OnlineSpawn() {
    co_await Wait(0.1f);

    const SpawnPose pose = SpawnPosition(MultiPlayerSpawn);
    co_await EndOfFrame();

    const std::string path =
        ResourceFolder + Keys::GetIfPresent(Keys::kPlayerVehicle).value_or(std::string(Vrak::kDefaultPlayerVehicle));
    SceneObject* car = World::HasTemplate(path) ? Net(*this).Instantiate(path, pose.position, pose.rotation) : nullptr;
    if (!car) {
        // Without a car the join check takes the player back to the menu.
        Log::Errorf("The car \"{}\" could not be spawned in the room", path);
        spawning_ = false;
        co_return;
    }
    PlayerCar = car;
    co_await EndOfFrame();

    if (!PlayerCar) co_return;
    CarController = PlayerCar->GetComponent<VehicleController>();
    if (CarController) {
        CarController->canControl = true;
        CarController->NGear = false;
    }
    co_await EndOfFrame();

    if (!PlayerCar) co_return;
    if (vehicleCamera) vehicleCamera->SetPlayerCar(PlayerCar.get());
    if (RacePanel) RacePanel->SetActive(true);
    if (dashboard && CarController) dashboard->BindTo(*CarController);
    co_await EndOfFrame();

    Reputation = Keys::Get(Keys::kReputation);
    co_await EndOfFrame();

    const std::string name = NickName(Keys::Get(Keys::kPlayerName), Rand::Range(0, kDriverNumbers));
    Net(*this).SetNickName(name);
    co_await Wait(0.2f);

    NetworkView* carView = PlayerCar ? PlayerCar->GetComponent<NetworkView>() : nullptr;
    const int carId = carView ? carView->viewID : 0;
    if (view && carId) view->RPC("AssignPlayerName", RpcTarget::OthersBuffered, name, Reputation, carId);
    co_await Wait(0.5f);

    if (view && carId) view->RPC("AssignOthersPointer", RpcTarget::OthersBuffered, carId);
    co_await Wait(0.5f);

    AssignPlayerPointer();
    co_await EndOfFrame();

    if (auto* focus = FindObjectOfType<FocusImageEffects>(); focus && CarController) focus->FindPlayer(*CarController);
    co_await EndOfFrame();

    HandleReflection();
    co_await Wait(0.2f);

    if (meet) {
        if (view && view->IsMine() && Net(*this).IsMasterClient() && !meet->RaceScenes.empty())
            view->RPC("SetCarMeetScene", RpcTarget::AllBuffered,
                      meet->RaceScenes[Rand::Range(0, static_cast<int>(meet->RaceScenes.size()))]);
        EnableCarMeets();
    }
    co_await Wait(0.1f);

    if (!RandomObjects.empty() && view && view->IsMine() && Net(*this).IsMasterClient() && Weather &&
        Weather->State == kNight)
        view->RPC("EnableRandomObjects", RpcTarget::AllBuffered, Rand::Range(0, static_cast<int>(RandomObjects.size())));
    co_await Wait(0.5f);

    SetVoiceChat(true);
}

// ---------------------------------------------------------------- hook-up

void FreeRoamManager::AssignPlayerPointer() {
    if (!PlayerCar) return;
    if (!PlayerPointer.empty())
        if (SceneObject* pointer = gameObject().world().Instantiate(PlayerPointer))
            if (auto* marker = pointer->GetComponent<Vrak::RacerPointer>()) marker->target = PlayerCar;
    if (MiniMapCam) MiniMapCam->target = PlayerCar;
}

void FreeRoamManager::HandleReflection() {
    if (!RefCam) return;
    if (Settings::GetInt("Reflection", 0) != 1) {
        Destroy(*RefCam);
        return;
    }
    if (!PlayerCar) return;
    RefCam->transform().SetParent(&PlayerCar->transform(), false);
    RefCam->transform().SetLocalPosition({0, 1, 0});
    RefCam->transform().SetLocalRotation(Identity());
    RefCam->SetActive(true);
}

void FreeRoamManager::SetVoiceChat(bool mul) {
    if (!mul || Settings::GetInt("Voice", 0) != 1) {
        if (VoiceChatobj) Destroy(*VoiceChatobj);
        return;
    }
    if (!Net(*this).Instantiate(std::string(kVoiceResource), Vector3::zero, Identity()))
        Log::Warning("The voice object could not be created");
}

void FreeRoamManager::EnableCarMeets() {
    const int wins = Keys::Get(Keys::kWinnedRace);
    if (wins >= kCoverMeetWins && CoverMeet) CoverMeet->SetActive(true);
    if (wins >= kSpecialMeetWins && SpecialRaceMeet) SpecialRaceMeet->SetActive(true);
}

void FreeRoamManager::SetCarMeetScene(const std::string& sc) {
    if (meet) meet->Scene = sc;
}

void FreeRoamManager::EnableRandomObjects(int _index) {
    // Also a peer message: the index is checked before it selects anything.
    if (_index < 0 || _index >= static_cast<int>(RandomObjects.size())) {
        Log::Warningf("No night object {} (the scene has {})", _index, RandomObjects.size());
        return;
    }
    if (RandomObjects[_index]) RandomObjects[_index]->SetActive(true);
}

// ---------------------------------------------------------------- handlers

bool FreeRoamManager::FromMaster(const MessageInfo& info, std::string_view message) const {
    return SentByMaster(Net(*this), info, message);
}

SceneObject* FreeRoamManager::CarOf(int viewId, int sender, std::string_view message) const {
    return CarOfSender(Net(*this), viewId, sender, message);
}

void FreeRoamManager::SetCarMeetSceneMP(std::string sc, const MessageInfo& info) {
    if (!FromMaster(info, "SetCarMeetScene")) return;
    // The name ends up in a scene load: only a scene this scene's meet offers is taken.
    if (!meet) return;
    if (std::find(meet->RaceScenes.begin(), meet->RaceScenes.end(), sc) == meet->RaceScenes.end()) {
        Log::Warningf("Ignored \"SetCarMeetScene\" for \"{}\": not a race scene of this meet",
                      Vrak::RaceManager::ShownName(sc));
        return;
    }
    SetCarMeetScene(sc);
}

void FreeRoamManager::EnableRandomObjectsMP(int _index, const MessageInfo& info) {
    if (!FromMaster(info, "EnableRandomObjects")) return;
    // Each player's weather follows their own clock: the master's night object is shown
    // only where it is night too. A bad index is still logged by EnableRandomObjects.
    const bool valid = _index >= 0 && _index < static_cast<int>(RandomObjects.size());
    if (valid && (!Weather || Weather->State != kNight)) return;
    EnableRandomObjects(_index);
}

void FreeRoamManager::AssignPlayerName(std::string Name, int rep, int placarWiev, const MessageInfo& info) {
    StartCoroutine(NameTagFor(Vrak::RaceManager::ShownName(Name), rep, placarWiev, info.senderActor));
}

Routine FreeRoamManager::NameTagFor(std::string name, int rep, int viewId, int sender) {
    co_await Wait(0.25f);
    Ref<SceneObject> car = CarOf(viewId, sender, "AssignPlayerName");
    if (!car) co_return;
    // One tag per car, however often its owner announces it.
    if (std::find(tagged_.begin(), tagged_.end(), viewId) != tagged_.end()) {
        Log::Infof("Ignored a second \"AssignPlayerName\" for car {}", viewId);
        co_return;
    }
    tagged_.push_back(viewId);
    co_await EndOfFrame();

    SceneObject* tagObject = racerName.empty() || !car ? nullptr : gameObject().world().Instantiate(racerName);
    Vrak::RacerName* found = tagObject ? tagObject->GetComponentInChildren<Vrak::RacerName>(true) : nullptr;
    if (!found) {
        if (car) Log::Warningf("No name tag template \"{}\" for {}", racerName, name);
        co_return;
    }
    Ref<Vrak::RacerName> tag = found;
    tag->target = car;
    co_await EndOfFrame();

    if (!tag) co_return;
    tag->EnableReputation(rep);
    co_await EndOfFrame();

    if (!tag || !car) co_return;
    tag->Initialize(name);
    co_await EndOfFrame();

    // The tag shows by its distance to this player's car: a joiner hears the others before it has one.
    while (tag && !PlayerCar) co_await NextFrame();
    if (tag) tag->player = PlayerCar;
}

void FreeRoamManager::AssignOthersPointer(int placarWiev, const MessageInfo& info) {
    StartCoroutine(PointerFor(placarWiev, info.senderActor));
}

Routine FreeRoamManager::PointerFor(int viewId, int sender) {
    co_await Wait(0.25f);
    Ref<SceneObject> car = CarOf(viewId, sender, "AssignOthersPointer");
    if (!car) co_return;
    if (std::find(pointed_.begin(), pointed_.end(), viewId) != pointed_.end()) {
        Log::Infof("Ignored a second \"AssignOthersPointer\" for car {}", viewId);
        co_return;
    }
    pointed_.push_back(viewId);
    co_await EndOfFrame();

    if (!car || OthersPointer.empty()) co_return;
    if (SceneObject* pointer = gameObject().world().Instantiate(OthersPointer))
        if (auto* marker = pointer->GetComponent<Vrak::RacerPointer>()) marker->target = car;
}

// ---------------------------------------------------------------- pause, chat, travel, leaving

void FreeRoamManager::PlayClick() {
    if (!Source) return;
    Source->clip = OpenChatSFX;
    if (!Source->isPlaying()) Source->Play();
}

namespace {
void PauseEffects(bool paused) {
    if (Camera* main = Camera::main())
        if (auto* options = main->GetComponent<CameraLoadOptions>()) options->PauseMenuEffects(paused);
}
void RestoreVolume() {
    if (Vrak::SoundManager::instance) Vrak::SoundManager::instance->SetVolume();
    else AudioListener::volume = Settings::GetFloat("MasterVolume", 1.0f);
}
}  // namespace

void FreeRoamManager::PauseResume(bool _pause) {
    if (IsMultiplayer) {
        // Online the room goes on: the pause is a menu over the running city.
        IsPaused = _pause;
        handleUIpause(_pause);
        if (UseExpensivePause) PauseEffects(IsPaused);
        if (MpDebugUI && Keys::Get(Keys::kModerator) == 1) MpDebugUI->SetActive(IsPaused);
    } else {
        IsPaused = _pause;
        gameObject().world().SetTimeScale(_pause ? 0 : 1);
        if (_pause) AudioListener::volume = 0;
        else RestoreVolume();
        handleUIpause(IsPaused);
        if (UseExpensivePause) PauseEffects(IsPaused);
    }
    PlayClick();
}

void FreeRoamManager::handleUIpause(bool p) {
    if (RacePanel) RacePanel->SetActive(!p);
    if (MiniMap) MiniMap->SetActive(!p);
    if (PausePanel) PausePanel->SetActive(p);
    if (MiniMapMenu) MiniMapMenu->SetActive(p);
}

void FreeRoamManager::OpenCloseChat() {
    IsChatOpen = !IsChatOpen;
    if (chatManager) {
        chatManager->ResetUnreadMessages();
        chatManager->SetVisible(IsChatOpen);
    }
    PlayClick();
}

void FreeRoamManager::SetFastTravelPoint(int i) {
    if (i < 0 || i >= static_cast<int>(FastTravelPoints.size())) {
        Log::Warningf("No fast-travel point {} (the city has {})", i, FastTravelPoints.size());
        return;
    }
    if (!PlayerCar) return;
    auto* body = PlayerCar->GetComponent<Rigidbody>();
    if (body) {
        body->SetVelocity(Vector3::zero);
        body->SetAngularVelocity(Vector3::zero);
        body->SetPosition(FastTravelPoints[i]);
    }
    PlayerCar->transform().SetPosition(FastTravelPoints[i]);
}

void FreeRoamManager::EnableFastTravel() {
    FastTravelIsEnabled = !FastTravelIsEnabled;
    if (FastTravelUI) FastTravelUI->SetActive(FastTravelIsEnabled);
}

int FreeRoamManager::RoundToEven(float value) { return static_cast<int>(std::nearbyint(value)); }

void FreeRoamManager::Exit() {
    if (exiting_) return;  // a second press while the screen fades
    exiting_ = true;
    if (CarController && PlayerCar && SavePlayerPosition) {
        const Transform& t = PlayerCar->transform();
        const Vec3 at = t.position();
        const char* const keys[2][4] = {{"PositionX", "PositionY", "PositionZ", "RotationY"},
                                        {"PositionXLR", "PositionYLR", "PositionZLR", "RotationYLR"}};
        const auto& k = keys[IsLazerRace ? 1 : 0];
        Settings::SetInt(k[0], RoundToEven(at.x));
        Settings::SetInt(k[1], RoundToEven(at.y));
        Settings::SetInt(k[2], RoundToEven(at.z));
        Settings::SetInt(k[3], RoundToEven(t.eulerAngles().y));
    }
    if (IsMultiplayer && Net(*this).IsConnected()) Net(*this).Disconnect();
    if (fadeOnExit && screenFade) {
        StartCoroutine(ScreenFadeIn(fadeSpeed * 2));
        return;
    }
    if (IsPaused && !IsMultiplayer) PauseResume(false);
    SceneManager::LoadScene(menuScene);
}

Routine FreeRoamManager::ScreenFadeIn(float speed) {
    Color c = screenFade->color;
    c.a = 0;
    screenFade->color = c;
    screenFade->gameObject().SetActive(true);
    // Unscaled: an offline pause stops scaled time, and the fade must still end.
    while (screenFade && screenFade->color.a < 1) {
        Color now = screenFade->color;
        now.a += Time::unscaledDeltaTime() * speed;
        screenFade->color = now;
        co_await NextFrame();
    }
    // The menu must not open with the city's pause still holding time and sound.
    if (IsPaused && !IsMultiplayer) {
        IsPaused = false;
        gameObject().world().SetTimeScale(1);
        RestoreVolume();
    }
    SceneManager::LoadScene(menuScene);
}

void FreeRoamManager::OnPlayerEnteredRoom(const Player&) {
    NetClient& net = Net(*this);
    Room* room = net.CurrentRoom();
    if (!room || !net.IsMasterClient()) return;
    if (room->MaxPlayers() > 0 && room->PlayerCount() >= room->MaxPlayers()) {
        room->SetIsOpen(false);
        room->SetIsVisible(false);
        Log::Infof("The room \"{}\" is full: closed and hidden", room->Name());
    }
}

void FreeRoamManager::OnPlayerLeftRoom(const Player&) {
    NetClient& net = Net(*this);
    Room* room = net.CurrentRoom();
    if (!room || !net.IsMasterClient()) return;
    if (room->PlayerCount() < room->MaxPlayers() && (!room->IsOpen() || !room->IsVisible())) {
        room->SetIsOpen(true);
        room->SetIsVisible(true);
        Log::Infof("The room \"{}\" has space again: open and shown", room->Name());
    }
}
