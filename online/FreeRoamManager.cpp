/*
 * Runs the free-roam scene's start, offline or online, and settles where the car appears and which
 * race the car meet leads to. Offline the car spawns at once; online it spawns when the room is
 * joined, and a timed check returns to the menu if no car has come. The meet's scene is drawn
 * locally offline, while online the master's buffered call sets it for the room. The car's place
 * is stored as whole numbers under keys that the next spawn reads.
 */
#include "online/FreeRoamManager.h"

#include <algorithm>
#include <cmath>

#include "common/Keys.h"
#include "online/CarMeeting.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "platform/store/SettingsStore.h"
#include "race/RaceManager.h"

using namespace tolvan;
namespace Keys = Vrak::Keys;

namespace {
constexpr float kJoinCheckSeconds = 10;
constexpr int kCoverMeetWins = 5;
constexpr int kSpecialMeetWins = 10;
constexpr float kLazerRaceYaw = 90;
constexpr std::string_view kMenuScene = "CarMenu";
// The row is chosen by IsLazerRace and the columns are x, y, z and yaw. Saving and spawning must
// use the same row, or one map would put the car at a place of the other.
const char* const kPositionKeys[2][4] = {{"PositionX", "PositionY", "PositionZ", "RotationY"},
                                         {"PositionXLR", "PositionYLR", "PositionZLR", "RotationYLR"}};
}  // namespace

void FreeRoamManager::Start() {
    if (fadeOnStart && screenFade) StartCoroutine(ScreenFadeOut(fadeSpeed));
    if (Keys::Get(Keys::kMultiplayer) == 1) {
        IsMultiplayer = true;
        // Started before any spawn, so it also covers a join that never completes and reports
        // nothing.
        StartCoroutine(CheckJoinSucessfull());
        if (!view) view = GetComponent<NetworkView>();
        if (RacePanel) RacePanel->SetActive(false);
        // The join was asked for before this scene loaded: a room already joined spawns now.
        if (Net().InRoom()) SpawnPlayer(true);
    } else {
        IsMultiplayer = false;
        SpawnPlayer(false);
        SetVoiceChat(false);
        if (ChatButton) ChatButton->SetActive(false);
    }
    SetMiniMap();
}

Routine FreeRoamManager::CheckJoinSucessfull() {
    co_await Wait(kJoinCheckSeconds);
    if (PlayerCar) co_return;
    Log::Warning("No car 10 s into the free-roam scene: back to the menu");
    // A join that completes later must not keep this client in a room while it is in the menu.
    if (Net().IsConnected()) Net().Disconnect();
    SceneManager::LoadScene(std::string(kMenuScene));
}

// Only the x key is tested, because StorePosition writes all four together. A drawn point gets yaw
// 90 on the laser-race map and 0 otherwise, while a saved place brings its own yaw.
FreeRoamManager::SpawnPose FreeRoamManager::SpawnPosition(const std::vector<Ref<SceneObject>>& points) const {
    const auto& k = kPositionKeys[IsLazerRace ? 1 : 0];
    if (SavePlayerPosition && Settings::HasKey(k[0])) {
        const Vec3 at(static_cast<float>(Settings::GetInt(k[0])), static_cast<float>(Settings::GetInt(k[1])),
                      static_cast<float>(Settings::GetInt(k[2])));
        return {at, Euler(0, static_cast<float>(Settings::GetInt(k[3])), 0)};
    }
    return RandomSpawn(points, IsLazerRace ? kLazerRaceYaw : 0);
}

void FreeRoamManager::ChooseMeetOffline() {
    if (!meet->RaceScenes.empty()) meet->Scene = DrawMeetScene();
    EnableCarMeets();
}

// Each client may come through here, but only the master, through the view it owns, draws a scene;
// separate draws would send the players to different races. The others get theirs from the call,
// and the buffer keeps it for those who join later.
void FreeRoamManager::AnnounceMeetOnline() {
    if (view && view->IsMine() && Net().IsMasterClient() && !meet->RaceScenes.empty())
        view->RPC("SetCarMeetScene", RpcTarget::AllBuffered, DrawMeetScene());
    EnableCarMeets();
}

void FreeRoamManager::OnMasterClientSwitched(const Player&) {
    if (!IsMultiplayer || !meet || meet->Scene.empty() || !view || !Net().IsMasterClient()) return;
    // Sends the scene already held and draws no new one, so players who have it keep the same
    // race.
    view->RPC("SetCarMeetScene", RpcTarget::AllBuffered, meet->Scene);
}

bool FreeRoamManager::ShowsModeratorPanel() const { return Keys::Get(Keys::kModerator) == 1; }

// The two meets open independently by won races: 4 wins open neither, 7 the cover meet only, and
// 10 both. Nothing is switched off here.
void FreeRoamManager::EnableCarMeets() {
    const int wins = Keys::Get(Keys::kWinnedRace);
    if (wins >= kCoverMeetWins && CoverMeet) CoverMeet->SetActive(true);
    if (wins >= kSpecialMeetWins && SpecialRaceMeet) SpecialRaceMeet->SetActive(true);
}

void FreeRoamManager::SetCarMeetScene(const std::string& sc) {
    if (meet) meet->Scene = sc;
}

void FreeRoamManager::SetCarMeetSceneMP(std::string sc, const MessageInfo& info) {
    // The sender is checked before anything else, so a call from a player who is not the master
    // changes nothing.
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

int FreeRoamManager::RoundToEven(float value) { return static_cast<int>(std::nearbyint(value)); }

void FreeRoamManager::StorePosition() {
    // Without a car nothing is written, so the place saved earlier stays.
    if (!CarController || !PlayerCar || !SavePlayerPosition) return;
    const Transform& t = PlayerCar->transform();
    const Vec3 at = t.position();
    const auto& k = kPositionKeys[IsLazerRace ? 1 : 0];
    Settings::SetInt(k[0], RoundToEven(at.x));
    Settings::SetInt(k[1], RoundToEven(at.y));
    Settings::SetInt(k[2], RoundToEven(at.z));
    Settings::SetInt(k[3], RoundToEven(t.eulerAngles().y));
}
