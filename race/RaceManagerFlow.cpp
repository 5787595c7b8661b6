/*
 * Runs a race from the countdown to the finish through state that the methods share: _raceState,
 * raceStarted, raceCompleted and eliminationList. Countdown is a coroutine that ends in StartRace,
 * which unlocks the cars and, for an elimination race, fills the list. Update then calls
 * TickElimination, which knocks out the last-placed racer at each interval and checks whether the
 * player alone remains. EndRace marks the race completed at once, while its coroutine moves the
 * state to Complete three seconds later. The UI, sound, camera, rank and replay singletons are
 * tested for null before use, so a scene may lack them.
 */
#include <algorithm>
#include <cmath>

#include "common/Keys.h"
#include "platform/audio/AudioListener.h"
#include "platform/vehicle/VehicleController.h"
#include "race/CameraManager.h"
#include "race/Car_Controller.h"
#include "race/Motorbike_Controller.h"
#include "race/OpponentControl.h"
#include "race/PlayerControl.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/RankManager.h"
#include "race/ReplayManager.h"
#include "race/SoundManager.h"
#include "race/Statistics.h"
#include "world/CameraLoadOptions.h"

namespace Vrak {

namespace {
constexpr int kUiSound = 3;  // countdown start, pause toggle, finish
constexpr int kStartWordLine = 2;
constexpr int kFinishedLine = 24;
constexpr float kKnockoutInfoSeconds = 2;
constexpr double kLongestTime = 1e12;  // keeps the whole-number conversions defined

void PlayUiSound() {
    if (SoundManager::instance) SoundManager::instance->PlayClip(kUiSound);
}
}  // namespace

// The state is stored before the panels refresh, so the refresh finds the new value. Assigning
// _raceState directly skips that refresh.
void RaceManager::SwitchRaceState(RaceState state) {
    _raceState = state;
    if (RaceUI::instance) RaceUI::instance->UpdateUIPanels();
}

Routine RaceManager::Countdown() {
    countdownDelay = 1;
    SwitchRaceState(RaceState::Racing);
    PlayUiSound();
    if (CameraManager::instance) CameraManager::instance->ActivatePlayerCamera();
    co_await Wait(countdownDelay);

    // One above the first number shown, because the loop subtracts before it displays: with
    // countdownFrom at 3 this starts at 4 and the texts run 3, 2, 1.
    currentCountdownTime = countdownFrom + 1;
    startCountdown = true;
    while (startCountdown) {
        countdownTimer -= Time::deltaTime();
        // True one frame after the count drops to 0, so the last number keeps its full second
        // before the start word replaces it.
        if (currentCountdownTime <= 0) {
            startCountdown = false;
            if (RaceUI::instance) RaceUI::instance->SetCountDownText(Localized(kStartWordLine));
            if (SoundManager::instance)
                SoundManager::instance->PlayDefaultSound(SoundManager::instance->defaultSounds.startRaceSound);
            StartRace();
            co_await Wait(1.0f);
            if (RaceUI::instance) {
                RaceUI::instance->DisableCountDown();
                RaceUI::instance->DisableCountDownBackGround();
            }
            co_return;
        }
        if (countdownTimer < 0.01f) {
            currentCountdownTime -= 1;
            countdownTimer = 1;
            if (currentCountdownTime > 0) {
                if (RaceUI::instance) RaceUI::instance->SetCountDownText(std::to_string(currentCountdownTime));
                if (SoundManager::instance)
                    SoundManager::instance->PlayDefaultSound(SoundManager::instance->defaultSounds.countdownSound);
            }
        }
        co_await NextFrame();
    }
}

void RaceManager::StartRace() {
    const auto racers = FindObjectsOfType<Statistics>();
    for (Statistics* racer : racers) {
        if (auto* kit = racer->GetComponent<Car_Controller>()) kit->controllable = true;
        if (auto* bike = racer->GetComponent<Motorbike_Controller>()) bike->controllable = true;
        // Another player's car is moved by its owner's motion, never by this client's controls.
        if (auto* vehicle = racer->GetComponent<VehicleController>(); vehicle && DrivenHere(racer->gameObject())) {
            vehicle->canControl = true;
            vehicle->NGear = false;
        }
        // Outside the ownership test above, so cars driven by other players enter the list too.
        if (_raceType == RaceType::Elimination) eliminationList.emplace_back(racer);
    }
    if (ReplayManager::instance) {
        if (Keys::Get(Keys::kTrailerMode) == 1) ReplayManager::instance->GetRacersAndStartRecording(racers);
        else ReplayManager::instance->DestroyReplay();
    }
    raceStarted = true;
}

void RaceManager::PauseRace() {
    // raceCompleted is tested as well as the state because EndRace sets it about three seconds
    // before the state becomes Complete.
    if (raceCompleted || _raceState == RaceState::StartingGrid) return;
    PlayUiSound();
    // Worked out before the switch overwrites _raceState, since the camera effects at the end
    // still need the direction.
    const bool pausing = _raceState != RaceState::Paused;
    if (!pausing) {
        SwitchRaceState(RaceState::Racing);
        // An online race goes on for the others, so there only the state and panels change, not
        // the time scale or the volume.
        if (!IsMultiplayer) {
            Time::SetTimeScale(1);
            if (SoundManager::instance) SoundManager::instance->SetVolume();
        }
    } else {
        SwitchRaceState(RaceState::Paused);
        if (!IsMultiplayer) {
            Time::SetTimeScale(0);
            AudioListener::volume = 0;
        }
    }
    if (UseExpensivePause)
        if (SceneObject* camera = FindWithTag("MainCamera"))
            if (auto* options = camera->GetComponent<CameraLoadOptions>()) options->PauseMenuEffects(pausing);
}

void RaceManager::EndRace(int rank) {
    StartCoroutine(EndRaceRoutine());
    PlayUiSound();
    _Finishedposition = rank;
    raceCompleted = true;
    if (ReplayManager::instance) ReplayManager::instance->StopRecording();
    CalculateRaceRewards(rank);
}

Routine RaceManager::EndRaceRoutine() {
    if (RaceUI::instance) {
        RaceUI::instance->DisableRacePanelChildren();
        RaceUI::instance->SetFinishedText(Localized(kFinishedLine));
    }
    co_await Wait(3.0f);
    if (autoStartReplay) AutoStartReplay();
    SwitchRaceState(RaceState::Complete);
}

void RaceManager::AutoStartReplay() {
    ReplayManager* replay = ReplayManager::instance.get();
    if (!replay || replay->TotalFrames <= 0) return;
    if (RaceUI::instance) RaceUI::instance->StartCoroutine(RaceUI::instance->ScreenFadeOut(0.5f));
    _raceState = RaceState::Replay;  // the end routine's Complete refreshes the HUD
    replay->replayState = ReplayManager::ReplayState::Playing;
    if (CameraManager::instance) CameraManager::instance->ActivateCinematicCamera();
    for (auto& slot : replay->racers)
        if (slot.racer) DisableRacerInput(*slot.racer);
}

// A car without a network view counts as driven here, which lets the same test serve offline
// races.
bool RaceManager::DrivenHere(const SceneObject& car) {
    const auto* carView = car.GetComponent<NetworkView>();
    return !carView || carView->IsMine();
}

// Online, ownership of the view decides, with the spawned player car as fallback when there is no
// view; offline, the tag decides.
bool RaceManager::IsLocalPlayer(const SceneObject& car) const {
    if (IsMultiplayer) {
        if (auto* carView = car.GetComponent<NetworkView>()) return carView->IsMine();
        return _PlayerCar.get() == &car;
    }
    return car.CompareTag("Player");
}

void RaceManager::KnockoutRacer(Statistics& racer) {
    racer.knockedOut = true;

    // Text lines come in pairs three apart, title and reason: 18 and 21 for elimination, 19 and 22
    // for lap knockout, 20 and 23 for other race types.
    int titleLine = 20, reasonLine = 23;
    if (_raceType == RaceType::Elimination) titleLine = 18, reasonLine = 21;
    else if (_raceType == RaceType::LapKnockout) titleLine = 19, reasonLine = 22;

    if (IsLocalPlayer(racer.gameObject())) {
        SwitchRaceState(RaceState::KnockedOut);
        racer.AIMode();
        if (RaceUI::instance) RaceUI::instance->SetFailRace(Localized(titleLine), Localized(reasonLine));
        if (ReplayManager::instance) ReplayManager::instance->StopRecording();
    }
    if (showRaceInfoMessages && RaceUI::instance) {
        RaceUI& ui = *RaceUI::instance;
        ui.StartCoroutine(
            ui.RaceInfo(racer.racerDetails.racerName + " " + Localized(titleLine), kKnockoutInfoSeconds, Color::white()));
    }
    if (RankManager::instance) RankManager::instance->RefreshRacerCount();
}

Statistics* RaceManager::GetLastPlace() const {
    if (!RankManager::instance) return nullptr;
    const RankManager& ranks = *RankManager::instance;
    // Ranks are counted from 1 and the array from 0: with 4 current racers the last place is index
    // 3. No racers gives -1, which the range test below turns into null.
    const int last = ranks.currentRacers - 1;
    if (last < 0 || last >= static_cast<int>(ranks.racerRanks.size())) return nullptr;
    const auto& entry = ranks.racerRanks[last];
    return entry.racer ? entry.racer->GetComponent<Statistics>() : nullptr;
}

void RaceManager::AllOpponentsEliminated() {
    // Drops destroyed racers along with those knocked out, so the size below counts only racers
    // still in the race.
    std::erase_if(eliminationList, [](const Ref<Statistics>& racer) { return !racer || racer->knockedOut; });
    if (eliminationList.size() == 1 && eliminationList.front()->CompareTag("Player"))
        eliminationList.front()->FinishRace();
}

void RaceManager::Update() {
    if (_raceType == RaceType::Elimination && raceStarted && _raceState != RaceState::Complete) TickElimination();
}

void RaceManager::TickElimination() {
    eliminationCounter -= Time::deltaTime();
    if (eliminationCounter > 0) return;
    // Restarts from the full interval, not from the overshoot: a counter at -0.01 with an interval
    // of 30 becomes 30, not 29.99.
    eliminationCounter = eliminationTime;
    // The last remaining racer is never knocked out here. KnockoutRacer sets knockedOut, so the
    // check that follows drops that racer within the same tick.
    if (RankManager::instance && RankManager::instance->currentRacers > 1)
        if (Statistics* last = GetLastPlace()) KnockoutRacer(*last);
    AllOpponentsEliminated();
}

// Also sets finishedRace, so a racer handed over to the replay counts as done in
// AllRacersFinished.
void RaceManager::DisableRacerInput(SceneObject& racer) {
    if (auto* input = racer.GetComponent<PlayerControl>()) input->SetEnabled(false);
    if (auto* driver = racer.GetComponent<OpponentControl>()) driver->SetEnabled(false);
    if (auto* stats = racer.GetComponent<Statistics>()) stats->finishedRace = true;
    if (auto* vehicle = racer.GetComponent<VehicleController>()) vehicle->canControl = false;
}

std::string RaceManager::FormatTime(float time) {
    // The last tick of a count-down may pass below zero; it shows as 00:00, not "-1:00".
    const double seconds = std::clamp(static_cast<double>(time), 0.0, kLongestTime);
    // Minutes are not wrapped into hours: 125.7 gives 02:05, and 3725 gives 62:05.
    const long long minutes = static_cast<long long>(std::floor(seconds / 60.0));
    const long long wholeSeconds = static_cast<long long>(std::trunc(seconds)) % 60;
    return fmt::format("{:02}:{:02}", minutes, wholeSeconds);
}

bool RaceManager::AllRacersFinished() const {
    const auto racers = FindObjectsOfType<Statistics>();
    // all_of is true for an empty range, so without this test a scene with no racers would count
    // as finished.
    if (racers.empty()) return false;
    return std::all_of(racers.begin(), racers.end(), [](const Statistics* r) { return r->finishedRace; });
}

}  // namespace Vrak
