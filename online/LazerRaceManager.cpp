/*
 * Runs a laser-race episode on top of the shared session. Start picks the episode and then splits:
 * offline, CountDown opens the gate after eight seconds and starts a clock; online, it starts
 * neither and instead checks that a car appears in time. A run ends in EndLazerRace, reached from
 * CheckFinish on a win or from the falling clock on a loss, and ended_ makes the first of them
 * decide. Messages on the shared texts fade by generation counters: whoever raised the counter
 * last owns the text.
 */
#include "online/LazerRaceManager.h"

#include <algorithm>

#include "common/Keys.h"
#include "online/CarMeeting.h"
#include "online/PathRender.h"
#include "online/PlatformManager.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "race/Localization.h"
#include "race/PlayerData.h"
#include "race/RaceManager.h"

using namespace tolvan;
namespace Keys = Vrak::Keys;

namespace {
constexpr float kYaw = 90;
constexpr int kCoverMeetWins = 5;
constexpr int kSpecialMeetWins = 10;
constexpr int kLastEpisodeReward = 50000;
constexpr float kJoinCheckSeconds = 10;
constexpr float kEndSeconds = 5;
constexpr float kHoldSeconds = 0.8f;
constexpr float kFadePerSecond = 2;
constexpr std::string_view kMenuScene = "CarMenu";
// Lines of the text table.
constexpr int kGoLine = 2, kTimeOutLine = 20, kReadyLine = 56, kWonLine = 58;

void SetAlpha(Text& text, float a) {
    Color c = text.color;
    c.a = a;
    text.color = c;
}
}  // namespace

LazerRaceManager::LazerRaceManager() {
    // The laser race waits one frame end where the city waits 0.2 s and 0.1 s.
    afterReflection_ = 0;
    afterMeet_ = 0;
}

// ---------------------------------------------------------------- start-up

const LazerRaceManager::Episode* LazerRaceManager::CurrentEpisode() const {
    // Null for an index outside the list, which covers a map with no episodes even after Start has
    // fallen back to 0; callers must test for it.
    if (SelectedEpisode < 0 || SelectedEpisode >= static_cast<int>(Episodes.size())) return nullptr;
    return &Episodes[SelectedEpisode];
}

void LazerRaceManager::Start() {
    if (fadeOnStart && screenFade) StartCoroutine(ScreenFadeOut(fadeSpeed));
    SelectedEpisode = Keys::Get(Keys::kLRSelectedEpisode);
    // An old save or a cheat may name an episode this map does not have.
    if (SelectedEpisode < 0 || SelectedEpisode >= static_cast<int>(Episodes.size())) {
        Log::Warningf("No laser-race episode {} (the map has {}): episode 0 is played", SelectedEpisode, Episodes.size());
        SelectedEpisode = 0;
    }
    if (const Episode* e = CurrentEpisode()) {
        TimeLeft = e->StartTime;
        if (e->EpisodeObj) e->EpisodeObj->SetActive(true);
    }
    if (TimeLeftUI) TimeLeftUI->text = std::to_string(TimeLeft);
    // The online branch starts no CountDown, so neither clock runs and TimeLeft keeps the start
    // time unless AddTime changes it.
    if (Keys::Get(Keys::kMultiplayer) == 1) {
        IsMultiplayer = true;
        if (!view) view = GetComponent<NetworkView>();
        if (RacePanel) RacePanel->SetActive(false);
        StartCoroutine(CheckJoin());
        // If the room is not joined yet, no car is made here; CheckJoin limits how long that may
        // last.
        if (Net().InRoom()) SpawnPlayer(true);
    } else {
        IsMultiplayer = false;
        StartCoroutine(CountDown());
        SpawnPlayer(false);
        SetVoiceChat(false);
        if (ChatButton) ChatButton->SetActive(false);
    }
    SetMiniMap();
}

Routine LazerRaceManager::CheckJoin() {
    // As in free roam: a join that never completes must not leave the player without a car.
    co_await Wait(kJoinCheckSeconds);
    if (PlayerCar) co_return;
    Log::Warning("No car 10 s into the laser-race scene: back to the menu");
    if (Net().IsConnected()) Net().Disconnect();
    SceneManager::LoadScene(std::string(kMenuScene));
}

LazerRaceManager::SpawnPose LazerRaceManager::OfflinePose() const { return RandomSpawn(SinglePlayerSpawn, kYaw); }

// Points the guide line at the platform of the current index, or at the gate when that entry is
// empty or out of range.
void LazerRaceManager::OnOfflineCar() {
    if (!PathRender) return;
    PathRender->Car = PlayerCar;
    const Episode* e = CurrentEpisode();
    if (e && PathRenderTarget >= 0 && PathRenderTarget < static_cast<int>(e->Platforms.size()) &&
        e->Platforms[PathRenderTarget])
        PathRender->Target = &e->Platforms[PathRenderTarget]->gameObject();
    else if (!FinishLines.empty() && FinishLines[0])
        PathRender->Target = FinishLines[0];
}

// ---------------------------------------------------------------- meets

void LazerRaceManager::ChooseMeetOffline() {
    const std::string sc = DrawMeetScene();
    if (!sc.empty()) EnableCarMeet(sc);
}

void LazerRaceManager::AnnounceMeetOnline() {
    // One sender per room: the master, through a view it owns. Buffering gives players who join
    // later the same scene.
    if (view && view->IsMine() && Net().IsMasterClient() && !meet->RaceScenes.empty())
        view->RPC("EnableCarMeet", RpcTarget::AllBuffered, DrawMeetScene());
}

void LazerRaceManager::OnMasterClientSwitched(const Player&) {
    if (!IsMultiplayer || !meet || meet->Scene.empty() || !view || !Net().IsMasterClient()) return;
    // Sends the scene already agreed, not a fresh draw, so the room keeps one meet.
    view->RPC("EnableCarMeet", RpcTarget::AllBuffered, meet->Scene);
}

void LazerRaceManager::EnableCarMeet(const std::string& sc) {
    if (meet) meet->Scene = sc;
    const int wins = Keys::Get(Keys::kWinnedRace);
    // The scene is stored whatever the wins; they decide which meets are shown. With 7 wins
    // CoverMeet appears and SpecialRaceMeet does not; from 10 both do.
    if (wins < kCoverMeetWins) return;
    if (CoverMeet) CoverMeet->SetActive(true);
    if (wins >= kSpecialMeetWins && SpecialRaceMeet) SpecialRaceMeet->SetActive(true);
}

void LazerRaceManager::EnableCarMeetMP(std::string sc, const MessageInfo& info) {
    if (!FromMaster(info, "EnableCarMeet")) return;
    // The name ends up in a scene load: only a scene this map's meet offers is taken.
    if (!meet || std::find(meet->RaceScenes.begin(), meet->RaceScenes.end(), sc) == meet->RaceScenes.end()) {
        Log::Warningf("Ignored \"EnableCarMeet\" for \"{}\": not a race scene of this meet", Vrak::RaceManager::ShownName(sc));
        return;
    }
    Log::Infof("The room's car meet is at {}", sc);
    EnableCarMeet(sc);
}

void LazerRaceManager::Restart() {
    if (exiting_) return;
    // Set before the fade, so a second press while it runs does not start another load.
    exiting_ = true;
    PauseResume(false);
    const std::string scene = gameObject().scene().name();
    if (screenFade) StartCoroutine(ScreenFadeIn(fadeSpeed * 2, scene));
    else SceneManager::LoadScene(scene);
}

// ---------------------------------------------------------------- the run

void LazerRaceManager::Comment(int first) { PlayTelecronacaAudio(first + Rand::Range(0, 2)); }

void LazerRaceManager::PlayTelecronacaAudio(int i) {
    // A clip still playing is not cut off; the new one is dropped, not queued.
    if (!TelecronacaSource || TelecronacaSource->isPlaying()) return;
    if (i < 0 || i >= static_cast<int>(TelecronacaClips.size())) return;
    TelecronacaSource->clip = TelecronacaClips[i];
    TelecronacaSource->Play();
}

// Shows one stage at a time; an index outside the list leaves them all hidden.
void LazerRaceManager::ManageFishLine(int f) {
    for (const auto& stage : FinishLines)
        if (stage) stage->SetActive(false);
    if (f >= 0 && f < static_cast<int>(FinishLines.size()) && FinishLines[f]) FinishLines[f]->SetActive(true);
}

// Stage 0 shows at once, stage 1 after 5 s, and stage 2 with the start of the clock 3 s later;
// then the start line fades.
Routine LazerRaceManager::CountDown() {
    auto line = [this](int i) { return LocalizationManager ? LocalizationManager->LocalizeString(i) : std::string(); };
    auto beep = [this] {
        if (!Source) return;
        Source->clip = CountDownSFX;
        if (!Source->isPlaying()) Source->Play();
    };
    ManageFishLine(0);
    Comment(14);
    if (CountDownUI) CountDownUI->text = line(kReadyLine);
    co_await Wait(5);

    ManageFishLine(1);
    beep();
    Comment(4);
    co_await Wait(3);

    ManageFishLine(2);
    beep();
    Comment(6);
    // The run may have ended during the waits; going on would set IsRacing again and start a clock
    // for it.
    if (ended_) co_return;
    IsRacing = true;
    if (CountDownUI) CountDownUI->text = line(kGoLine);
    if (CarController) CarController->NGear = false;
    // Arcade mode counts up from 0 without a limit; otherwise the clock runs down and can lose the
    // run.
    if (Keys::Get(Keys::kArcadeMode) != 0) StartCoroutine(LazerRaceCountDownUP());
    else StartCoroutine(LazerRaceCountDown());
    // Claims the text: a later message raises the counter, and this fade then stops and leaves the
    // new text alone.
    const int generation = ++countDownGeneration_;
    co_await Wait(0.5f);

    while (CountDownUI && generation == countDownGeneration_ && CountDownUI->color.a > 0) {
        SetAlpha(*CountDownUI, CountDownUI->color.a - kFadePerSecond * Time::deltaTime());
        co_await NextFrame();
    }
    if (CountDownUI && generation == countDownGeneration_) CountDownUI->text.clear();
}

Routine LazerRaceManager::LazerRaceCountDown() {
    while (true) {
        co_await Wait(1);
        if (!IsRacing) co_return;
        // Tested before the decrement, so 0 stays on display for a second: from 60 the clock shows
        // 0 after 60 s and the run is lost at 61 s, unless AddTime comes in between.
        if (TimeLeft < 1) {
            StartCoroutine(EndLazerRace(false));
            co_return;
        }
        --TimeLeft;
        if (TimeLeftUI) TimeLeftUI->text = std::to_string(TimeLeft);
    }
}

Routine LazerRaceManager::LazerRaceCountDownUP() {
    TimeLeft = 0;
    while (true) {
        co_await Wait(1);
        if (!IsRacing) co_return;
        ++TimeLeft;
        if (TimeLeftUI) TimeLeftUI->text = std::to_string(TimeLeft);
    }
}

// The counter passed in must be the one FadeText picks for this text. Raising it retires the older
// fade, and the new coroutine keeps the raised value as its own.
void LazerRaceManager::ShowFading(const Ref<Text>& text, const std::string& line, int& generation) {
    if (!text) return;
    text->text = line;
    SetAlpha(*text, 1);
    // A newer message takes the text over and gets its whole hold: the older fade stops.
    StartCoroutine(FadeText(text, ++generation));
}

Routine LazerRaceManager::FadeText(Ref<Text> text, int generation) {
    // Refers to the live counter, while the generation argument is a copy that stays fixed for the
    // comparison.
    int& current = text == TimeToAddUI ? bonusGeneration_ : countDownGeneration_;
    co_await Wait(kHoldSeconds);
    while (text && generation == current && text->color.a > 0) {
        SetAlpha(*text, text->color.a - kFadePerSecond * Time::deltaTime());
        co_await NextFrame();
    }
    if (text && generation == current) text->text.clear();
}

void LazerRaceManager::AddTime(int t) {
    TimeLeft += t;
    if (TimeLeftUI) TimeLeftUI->text = std::to_string(TimeLeft);
    ShowFading(TimeToAddUI, "+" + std::to_string(t), bonusGeneration_);
}

void LazerRaceManager::ShowLocalizedMessage(int i) {
    ShowFading(CountDownUI, LocalizationManager ? LocalizationManager->LocalizeString(i) : std::string(),
               countDownGeneration_);
}

void LazerRaceManager::CheckFinish() {
    // A run that has ended (lost on time, or won by another collider a moment ago) stays as it is.
    if (ended_ || !IsRacing) return;
    // One unfilled platform keeps the run going. Empty entries are skipped, and an episode without
    // platforms is won at the first crossing.
    if (const Episode* e = CurrentEpisode())
        for (const auto& p : e->Platforms)
            if (p && !p->Completed) return;
    StartCoroutine(EndLazerRace(true));
}

Routine LazerRaceManager::EndLazerRace(bool success) {
    if (ended_) co_return;
    // Set before the wait below, so a win and a time-out close together cannot both run the
    // sequence.
    ended_ = true;
    won_ = success;
    if (PathRender) Destroy(PathRender->gameObject());
    // Makes the clock coroutine stop at its next tick.
    IsRacing = false;
    if (CarController) {
        CarController->canControl = false;
        CarController->brakeInput = 1;
    }
    std::string message;
    if (success) {
        Comment(2);
        // A win unlocks the next index, for example 3 after episode 2, on timed, online and arcade
        // runs alike.
        Settings::SetInt(Keys::EpisodeUnlocked(SelectedEpisode + 1), 1);
        // The reward is for a timed run: online (no clock) and arcade (a cheat) runs unlock only.
        const bool timed = !IsMultiplayer && Keys::Get(Keys::kArcadeMode) == 0;
        if (SelectedEpisode == static_cast<int>(Episodes.size()) - 1 && timed) {
            // The stored flag makes the 50000 a one-time payment; a repeated win adds 0.
            if (Keys::Get(Keys::kCompletedLazerRace) == 0) {
                Vrak::PlayerData::AddCurrency(kLastEpisodeReward);
                Keys::Set(Keys::kCompletedLazerRace, 1);
            } else {
                Vrak::PlayerData::AddCurrency(0);
            }
        }
        message = LocalizationManager ? LocalizationManager->LocalizeString(kWonLine) : "";
    } else {
        Comment(12);
        message = LocalizationManager ? LocalizationManager->LocalizeString(kTimeOutLine) : "";
    }
    if (CountDownUI) {
        ++countDownGeneration_;  // no earlier fade dims the verdict
        CountDownUI->text = message;
        SetAlpha(*CountDownUI, 1);
    }
    Log::Infof("Laser race episode {} {} with {} s on the clock", SelectedEpisode, success ? "won" : "lost", TimeLeft);
    co_await Wait(kEndSeconds);
    Exit();
}

// ---------------------------------------------------------------- platforms and guide line

void LazerRaceManager::UpdateEnergyFill(int e) {
    // Takes a percentage: 50 fills half the bar.
    if (EnergyBarFill) EnergyBarFill->SetFillAmount(static_cast<float>(e) / 100.0f);
}

void LazerRaceManager::PlayPlatformAudio(int i) {
    // As with the commentary, a sound in progress wins, so repeated requests do not restart it.
    if (!PlatformSource || PlatformSource->isPlaying()) return;
    if (i < 0 || i >= static_cast<int>(PlatformClips.size())) return;
    PlatformSource->clip = PlatformClips[i];
    PlatformSource->Play();
}

void LazerRaceManager::SetPathRenderTarget() {
    const Episode* e = CurrentEpisode();
    const int n = e ? static_cast<int>(e->Platforms.size()) : 0;
    ++PathRenderTarget;
    Ref<SceneObject> target;
    // An empty entry counts as filled, so it is not dereferenced. Without an episode n is 0, and
    // the range tests below keep this from running on a null e.
    auto done = [&](int i) { return !e->Platforms[i] || e->Platforms[i]->Completed; };
    if (PathRenderTarget < n && !done(PathRenderTarget)) {
        target = &e->Platforms[PathRenderTarget]->gameObject();
    } else if (PathRenderTarget < n) {
        // The next platform was filled out of turn, so the search starts over for the first open
        // one. With 0, 1 and 2 filled, the index goes from 1 to 2, finds 2 done and settles on 3,
        // from where the next call counts on.
        for (int i = 0; i < n; ++i)
            if (!done(i)) {
                PathRenderTarget = i;
                target = &e->Platforms[i]->gameObject();
                break;
            }
    }
    // No open platform was picked, so the line leads to the gate.
    if (!target && !FinishLines.empty()) target = FinishLines[0];
    if (PathRender) PathRender->Target = target;
}
