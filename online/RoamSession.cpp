/*
 * Runs a driving scene: it brings in the player's car, hooks camera, minimap, marker and
 * reflection up to it, and handles pause, chat, travel and leaving. Offline, SpawnPlayer does the
 * whole spawn in one call; online, OnJoinedRoom starts OnlineSpawn, a coroutine that spreads the
 * work over many frames and sends the other players the car's view id. Their messages in turn
 * start coroutines here that give each car a name tag and a pointer. PlayerCar is what most steps
 * share, and it may vanish during a wait, so it is checked again afterwards.
 */
#include "online/RoamSession.h"

#include <algorithm>

#include "common/Keys.h"
#include "online/CarMeeting.h"
#include "online/InRoomChat.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "platform/net/SenderChecks.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/store/SettingsStore.h"
#include "race/DataLoader.h"
#include "race/MinimapFollowTarget.h"
#include "race/RaceManager.h"
#include "race/RacerName.h"
#include "race/RacerPointer.h"
#include "race/SoundManager.h"
#include "world/CameraLoadOptions.h"
#include "world/FocusImageEffects.h"
#include "world/RandomWeather.h"

using namespace tolvan;
namespace Keys = Vrak::Keys;

namespace {
constexpr int kNight = 2;  // RandomWeather::State
constexpr int kDriverNumbers = 999;  // "Driver0" to "Driver998"
constexpr std::string_view kVoiceResource = "VoiceChat";

void PauseEffects(bool paused) {
    if (Camera* main = Camera::main())
        if (auto* options = main->GetComponent<CameraLoadOptions>()) options->PauseMenuEffects(paused);
}
// A sound manager, if there is one, sets the volume itself; without one the stored master volume
// applies, or full volume when none is stored.
void RestoreVolume() {
    if (Vrak::SoundManager::instance) Vrak::SoundManager::instance->SetVolume();
    else AudioListener::volume = Settings::GetFloat("MasterVolume", 1.0f);
}
// Zero or less still waits for the end of the frame, so the caller's next step never runs straight
// on.
Routine WaitOrFrameEnd(float seconds) {
    if (seconds > 0) co_await Wait(seconds);
    else co_await EndOfFrame();
}
}  // namespace

NetClient& RoamSession::Net() const { return NetworkSystem::ClientOf(gameObject().world()); }

Routine RoamSession::ScreenFadeOut(float speed) {
    Color c = screenFade->color;
    c.a = 1;
    screenFade->color = c;
    // Alpha falls by `speed` a second, so a speed of 2 clears the screen in about half a second.
    // The image is checked each round because it may be destroyed between frames.
    while (screenFade && screenFade->color.a > 0) {
        Color now = screenFade->color;
        now.a -= Time::deltaTime() * speed;
        screenFade->color = now;
        co_await NextFrame();
    }
}

void RoamSession::SetMiniMap() {
    if (MiniMapMat) MiniMapMat->SetTexture("_MainTex", MiniMapTexture);
    if (MiniMapObj) MiniMapObj->SetActive(true);
}

// ---------------------------------------------------------------- spawning

std::string RoamSession::NickName(std::string_view stored, int drawn) {
    // The drawn number counts only when no name is stored: 42 then gives "Driver42".
    if (!stored.empty()) return std::string(stored);
    return "Driver" + std::to_string(drawn);
}

RoamSession::SpawnPose RoamSession::RandomSpawn(const std::vector<Ref<SceneObject>>& points, float yaw) const {
    // Empty references are left out before the draw, so the drawn index always lands on an
    // existing object.
    std::vector<const SceneObject*> present;
    for (const auto& p : points)
        if (p) present.push_back(p.get());
    if (present.empty()) {
        Log::Warning("The scene has no spawn points: the car starts at the manager");
        return {transform().position(), Euler(0, yaw, 0)};
    }
    const SceneObject* point = present[Rand::Range(0, static_cast<int>(present.size()))];
    // Only the position comes from the point; the heading is the caller's yaw, not the point's own
    // rotation.
    return {point->transform().position(), Euler(0, yaw, 0)};
}

std::string RoamSession::DrawMeetScene() const {
    // An empty string means there is nothing to draw from, so a caller must be ready for it.
    if (!meet || meet->RaceScenes.empty()) return {};
    return meet->RaceScenes[Rand::Range(0, static_cast<int>(meet->RaceScenes.size()))];
}

void RoamSession::SpawnPlayer(bool MultiPlayer) {
    if (MultiPlayer) {
        // The joined-room report starts it once; a second report would spawn a second car.
        if (spawning_ || PlayerCar) return;
        // Set before the coroutine starts: PlayerCar stays empty until the car exists and could
        // not hold off a second report during the first wait.
        spawning_ = true;
        StartCoroutine(OnlineSpawn());
        return;
    }
    const SpawnPose pose = OfflinePose();
    const std::string path =
        ResourceFolder + Keys::GetIfPresent(Keys::kPlayerVehicle).value_or(std::string(Vrak::kDefaultPlayerVehicle));
    // The template is looked up first, so an unknown vehicle name ends in the error below and
    // leaves PlayerCar as it was.
    SceneObject* car = World::HasTemplate(path) ? gameObject().world().Instantiate(path, pose.position, pose.rotation) : nullptr;
    if (!car) {
        Log::Errorf("No car template \"{}\" for the scene", path);
        return;
    }
    PlayerCar = car;
    CarController = car->GetComponent<VehicleController>();
    if (CarController) {
        CarController->canControl = true;
        CarController->NGear = NeutralAtOfflineSpawn();
    }
    if (vehicleCamera) vehicleCamera->SetPlayerCar(car);
    AssignPlayerPointer();
    OnOfflineCar();
    if (auto* focus = FindObjectOfType<FocusImageEffects>(); focus && CarController) focus->FindPlayer(*CarController);
    HandleReflection();
    if (meet) ChooseMeetOffline();
    // Offline this client draws the night object for itself; online the master draws one for the
    // room at the end of OnlineSpawn.
    if (Weather && Weather->State == kNight && !RandomObjects.empty())
        EnableRandomObjects(Rand::Range(0, static_cast<int>(RandomObjects.size())));
}

void RoamSession::OnJoinedRoom() {
    if (IsMultiplayer) SpawnPlayer(true);
}

Routine RoamSession::OnlineSpawn() {
    co_await Wait(0.1f);

    const SpawnPose pose = OnlinePose();
    co_await EndOfFrame();

    const std::string path =
        ResourceFolder + Keys::GetIfPresent(Keys::kPlayerVehicle).value_or(std::string(Vrak::kDefaultPlayerVehicle));
    SceneObject* car = World::HasTemplate(path) ? Net().Instantiate(path, pose.position, pose.rotation) : nullptr;
    if (!car) {
        Log::Errorf("The car \"{}\" could not be spawned in the room", path);
        // Cleared so that a later joined-room report can try again.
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

    // Read before the name message below, which carries it to the other players.
    Reputation = Keys::Get(Keys::kReputation);
    co_await EndOfFrame();

    // Worked out once and kept, because the nickname and the message to the others must show the
    // same drawn number.
    const std::string name = NickName(Keys::Get(Keys::kPlayerName), Rand::Range(0, kDriverNumbers));
    Net().SetNickName(name);
    co_await Wait(0.2f);

    NetworkView* carView = PlayerCar ? PlayerCar->GetComponent<NetworkView>() : nullptr;
    // An id of 0 stands for no car or no network view. Neither message is sent then, since the
    // receivers look the car up by this id.
    const int carId = carView ? carView->viewID : 0;
    // Buffered, so players who join later also learn the name of a car that was there before them.
    // The sender is left out: its own car gets no tag.
    if (view && carId) view->RPC("AssignPlayerName", RpcTarget::OthersBuffered, name, Reputation, carId);
    co_await Wait(0.5f);

    if (view && carId) view->RPC("AssignOthersPointer", RpcTarget::OthersBuffered, carId);
    co_await Wait(0.5f);

    AssignPlayerPointer();
    co_await EndOfFrame();

    if (auto* focus = FindObjectOfType<FocusImageEffects>(); focus && CarController) focus->FindPlayer(*CarController);
    co_await EndOfFrame();

    HandleReflection();
    co_await WaitOrFrameEnd(afterReflection_);

    if (meet) AnnounceMeetOnline();
    co_await WaitOrFrameEnd(afterMeet_);

    // One client draws for the whole room, so everyone receives the same index; AllBuffered brings
    // it to the master too and to those who join later.
    if (!RandomObjects.empty() && view && view->IsMine() && Net().IsMasterClient() && Weather && Weather->State == kNight)
        view->RPC("EnableRandomObjects", RpcTarget::AllBuffered, Rand::Range(0, static_cast<int>(RandomObjects.size())));
    co_await Wait(0.5f);

    SetVoiceChat(true);
}

// ---------------------------------------------------------------- hook-up

void RoamSession::AssignPlayerPointer() {
    // The marker is optional, with an empty name or a failed creation simply passed over; the
    // minimap camera follows the car either way.
    if (!PlayerCar) return;
    if (!PlayerPointer.empty())
        if (SceneObject* pointer = gameObject().world().Instantiate(PlayerPointer))
            if (auto* marker = pointer->GetComponent<Vrak::RacerPointer>()) marker->target = PlayerCar;
    if (MiniMapCam) MiniMapCam->target = PlayerCar;
}

void RoamSession::HandleReflection() {
    if (!RefCam) return;
    if (Settings::GetInt("Reflection", 0) != 1) {
        // Destroyed, not hidden: after this RefCam is empty, so turning the setting on later does
        // not bring reflections back in this scene.
        Destroy(*RefCam);
        return;
    }
    if (!PlayerCar) return;
    // Parented first, because the position and rotation set next are relative to the car: one unit
    // above its origin, with no turn of its own.
    RefCam->transform().SetParent(&PlayerCar->transform(), false);
    RefCam->transform().SetLocalPosition({0, 1, 0});
    RefCam->transform().SetLocalRotation(Identity());
    RefCam->SetActive(true);
}

void RoamSession::SetVoiceChat(bool mul) {
    // Voice needs both online play and the setting at 1; otherwise the voice object already
    // referenced is removed.
    if (!mul || Settings::GetInt("Voice", 0) != 1) {
        if (VoiceChatobj) Destroy(*VoiceChatobj);
        return;
    }
    if (!Net().Instantiate(std::string(kVoiceResource), Vector3::zero, Identity()))
        Log::Warning("The voice object could not be created");
}

void RoamSession::EnableRandomObjects(int _index) {
    // Also a peer message: the index is checked before it selects anything.
    if (_index < 0 || _index >= static_cast<int>(RandomObjects.size())) {
        Log::Warningf("No night object {} (the scene has {})", _index, RandomObjects.size());
        return;
    }
    if (RandomObjects[_index]) RandomObjects[_index]->SetActive(true);
}

// ---------------------------------------------------------------- handlers

bool RoamSession::FromMaster(const MessageInfo& info, std::string_view message) const {
    return SentByMaster(Net(), info, message);
}

SceneObject* RoamSession::CarOf(int viewId, int sender, std::string_view message) const {
    return CarOfSender(Net(), viewId, sender, message);
}

void RoamSession::EnableRandomObjectsMP(int _index, const MessageInfo& info) {
    if (!FromMaster(info, "EnableRandomObjects")) return;
    // Each player's weather follows their own clock: the master's night object is shown
    // only where it is night too. A bad index is still logged by EnableRandomObjects.
    const bool valid = _index >= 0 && _index < static_cast<int>(RandomObjects.size());
    if (valid && (!Weather || Weather->State != kNight)) return;
    EnableRandomObjects(_index);
}

void RoamSession::AssignPlayerName(std::string Name, int rep, int placarWiev, const MessageInfo& info) {
    // The coroutine is given the actor number itself, since it runs on after this handler has
    // returned and `info` is only a reference.
    StartCoroutine(NameTagFor(Vrak::RaceManager::ShownName(Name), rep, placarWiev, info.senderActor));
}

Routine RoamSession::NameTagFor(std::string name, int rep, int viewId, int sender) {
    // The car is looked up after the wait, not when the message arrives, so one that appears
    // within that quarter second is still found.
    co_await Wait(0.25f);
    // Held as a Ref because the owner may leave during the waits below; the Ref then reads as
    // empty, where a plain pointer would dangle.
    Ref<SceneObject> car = CarOf(viewId, sender, "AssignPlayerName");
    if (!car) co_return;
    // One tag per car, however often its owner announces it.
    if (std::find(tagged_.begin(), tagged_.end(), viewId) != tagged_.end()) {
        Log::Infof("Ignored a second \"AssignPlayerName\" for car {}", viewId);
        co_return;
    }
    // Noted before the next wait, or a second message could pass the search above while this one
    // is suspended. The id stays noted even if no tag can be made.
    tagged_.push_back(viewId);
    co_await EndOfFrame();

    SceneObject* tagObject = racerName.empty() || !car ? nullptr : gameObject().world().Instantiate(racerName);
    Vrak::RacerName* found = tagObject ? tagObject->GetComponentInChildren<Vrak::RacerName>(true) : nullptr;
    if (!found) {
        // Nothing is logged when the car itself has gone, as the template is not to blame then.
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
    Log::Infof("Name tag for {} over their car", name);
    co_await EndOfFrame();

    // The tag shows by its distance to this player's car: a joiner hears the others before it has one.
    while (tag && !PlayerCar) co_await NextFrame();
    if (tag) tag->player = PlayerCar;
}

void RoamSession::AssignOthersPointer(int placarWiev, const MessageInfo& info) {
    StartCoroutine(PointerFor(placarWiev, info.senderActor));
}

Routine RoamSession::PointerFor(int viewId, int sender) {
    co_await Wait(0.25f);
    Ref<SceneObject> car = CarOf(viewId, sender, "AssignOthersPointer");
    if (!car) co_return;
    // Kept apart from `tagged_`: name and pointer arrive as two messages for the same car, and
    // each is accepted once.
    if (std::find(pointed_.begin(), pointed_.end(), viewId) != pointed_.end()) {
        Log::Infof("Ignored a second \"AssignOthersPointer\" for car {}", viewId);
        co_return;
    }
    pointed_.push_back(viewId);
    co_await EndOfFrame();

    // The car may have left during the wait, and a pointer made now would have no target.
    if (!car || OthersPointer.empty()) co_return;
    if (SceneObject* pointer = gameObject().world().Instantiate(OthersPointer))
        if (auto* marker = pointer->GetComponent<Vrak::RacerPointer>()) marker->target = car;
}

// ---------------------------------------------------------------- pause, chat, travel, leaving

void RoamSession::PlayClick() {
    if (!Source) return;
    Source->clip = OpenChatSFX;
    // Not started again while the source is still playing, so quick presses do not cut the sound
    // short.
    if (!Source->isPlaying()) Source->Play();
}

void RoamSession::PauseResume(bool _pause) {
    if (IsMultiplayer) {
        // Online the room goes on: the pause is a menu over the running scene.
        IsPaused = _pause;
        handleUIpause(_pause);
        if (UseExpensivePause) PauseEffects(IsPaused);
        if (MpDebugUI && ShowsModeratorPanel()) MpDebugUI->SetActive(IsPaused);
    } else {
        IsPaused = _pause;
        // A time scale of 0 halts scaled time for the whole world; the sound is muted separately,
        // and resuming undoes both.
        gameObject().world().SetTimeScale(_pause ? 0 : 1);
        if (_pause) AudioListener::volume = 0;
        else RestoreVolume();
        handleUIpause(IsPaused);
        if (UseExpensivePause) PauseEffects(IsPaused);
    }
    PlayClick();
}

void RoamSession::handleUIpause(bool p) {
    // The two sets swap: race panel and minimap while driving, pause panel and its own minimap
    // while paused.
    if (RacePanel) RacePanel->SetActive(!p);
    if (MiniMap) MiniMap->SetActive(!p);
    if (PausePanel) PausePanel->SetActive(p);
    if (MiniMapMenu) MiniMapMenu->SetActive(p);
}

void RoamSession::OpenCloseChat() {
    IsChatOpen = !IsChatOpen;
    if (chatManager) {
        // Reset on closing as well as on opening, so messages that came in while the chat was open
        // are not left as unread.
        chatManager->ResetUnreadMessages();
        chatManager->SetVisible(IsChatOpen);
    }
    PlayClick();
}

void RoamSession::SetFastTravelPoint(int i) {
    // Valid indexes end at size - 1: with three points, 3 is refused with a warning and the car
    // stays where it is.
    if (i < 0 || i >= static_cast<int>(FastTravelPoints.size())) {
        Log::Warningf("No fast-travel point {} (the scene has {})", i, FastTravelPoints.size());
        return;
    }
    if (!PlayerCar) return;
    auto* body = PlayerCar->GetComponent<Rigidbody>();
    if (body) {
        // Both speeds are cleared, or the car would carry its old motion on at the new place.
        body->SetVelocity(Vector3::zero);
        body->SetAngularVelocity(Vector3::zero);
        body->SetPosition(FastTravelPoints[i]);
    }
    // The transform is set as well, so the new place holds at once and a car without a body
    // travels too.
    PlayerCar->transform().SetPosition(FastTravelPoints[i]);
}

void RoamSession::EnableFastTravel() {
    FastTravelIsEnabled = !FastTravelIsEnabled;
    if (FastTravelUI) FastTravelUI->SetActive(FastTravelIsEnabled);
}

void RoamSession::Exit() {
    if (exiting_) return;  // a second press while the screen fades
    exiting_ = true;
    // Stored before the room is left and the menu loaded, because the car does not outlast the
    // scene.
    StorePosition();
    if (IsMultiplayer && Net().IsConnected()) Net().Disconnect();
    if (fadeOnExit && screenFade) {
        // At twice fadeSpeed, a value of 1 covers the screen in about half a second. The coroutine
        // loads the menu when it is done, hence the return.
        StartCoroutine(ScreenFadeIn(fadeSpeed * 2, menuScene));
        return;
    }
    // Without a fade an offline pause is lifted here; with one, ScreenFadeIn lifts it at its end,
    // so the scene stays frozen while the screen darkens.
    if (IsPaused && !IsMultiplayer) PauseResume(false);
    SceneManager::LoadScene(menuScene);
}

Routine RoamSession::ScreenFadeIn(float speed, std::string scene) {
    Color c = screenFade->color;
    // Made clear before the image is switched on, or an opaque one left from an earlier fade would
    // cover the screen at once.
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
    // The next scene must not open with this one's pause still holding time and sound.
    if (IsPaused && !IsMultiplayer) {
        // Undone by hand, not through PauseResume, which would also swap the panels back and play
        // the click just before the scene goes.
        IsPaused = false;
        gameObject().world().SetTimeScale(1);
        RestoreVolume();
    }
    SceneManager::LoadScene(scene);
}

void RoamSession::OnPlayerEnteredRoom(const Player&) {
    NetClient& net = Net();
    Room* room = net.CurrentRoom();
    // Every client gets this report, but only the master changes the room, so the work is done
    // once.
    if (!room || !net.IsMasterClient()) return;
    // A limit of 0 counts as no limit and never closes the room. With a limit of 8, the eighth
    // player closes it.
    if (room->MaxPlayers() > 0 && room->PlayerCount() >= room->MaxPlayers()) {
        room->SetIsOpen(false);
        room->SetIsVisible(false);
        Log::Infof("The room \"{}\" is full: closed and hidden", room->Name());
    }
}

void RoamSession::OnPlayerLeftRoom(const Player&) {
    NetClient& net = Net();
    Room* room = net.CurrentRoom();
    if (!room || !net.IsMasterClient()) return;
    // With a limit of 8, a drop to 7 reopens the room. One of the two flags being off is enough to
    // set both; if both are on, nothing is sent or logged.
    if (room->PlayerCount() < room->MaxPlayers() && (!room->IsOpen() || !room->IsVisible())) {
        room->SetIsOpen(true);
        room->SetIsVisible(true);
        Log::Infof("The room \"{}\" has space again: open and shown", room->Name());
    }
}
