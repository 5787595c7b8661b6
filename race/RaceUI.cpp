#include "race/RaceUI.h"

#include <cmath>

#include "common/Keys.h"
#include "platform/net/Network.h"
#include "platform/ui/Format.h"
#include "platform/ui/RectTransform.h"
#include "race/DriftPointController.h"
#include "race/Localization.h"
#include "race/RankManager.h"
#include "race/ReplayManager.h"
#include "race/Statistics.h"

namespace Vrak {

namespace {
constexpr int kLapLine = 1;
constexpr int kTotalPointsLine = 15;
constexpr int kBestDriftLine = 16;
constexpr int kLongestDriftLine = 17;
constexpr int kLapsLine = 26;
constexpr int kForwardLine = 27;
constexpr int kReverseLine = 28;
constexpr int kCircuitLine = 29;
constexpr int kEliminationLine = 30;
constexpr int kLapKnockoutLine = 31;
constexpr int kSpeedTrapLine = 32;
constexpr float kQueuedInfoSeconds = 2;
constexpr float kInfoFadePerSecond = 2;
constexpr float kLeaveDelay = 0.2f;
constexpr int kCoverReputation = 250;
const std::string kCoverScene = "MagazineCover";
// The vehicle controller measures in km/h.
constexpr const char* kSpeedUnitName = "KMH";

bool Online() { return Keys::Get(Keys::kMultiplayer) == 1; }

void Show(const Ref<SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
void Write(const Ref<Text>& text, const std::string& value) {
    if (text) text->text = value;
}
void ShowTextObject(const Ref<Text>& text, bool shown) {
    if (text) text->gameObject().SetActive(shown);
}
void ShowImageObject(const Ref<Image>& image, bool shown) {
    if (image) image->gameObject().SetActive(shown);
}

// Puts the pivot of `moved` where the pivot of `marker` is on the screen, keeping its anchors.
void MoveToMarker(SceneObject& moved, const SceneObject& marker) {
    auto* rt = moved.GetComponent<RectTransform>();
    auto* markerRt = marker.GetComponent<RectTransform>();
    if (!rt || !markerRt || !moved.parent()) {
        moved.transform().SetPosition(marker.transform().position());
        return;
    }
    const RectFrame markerFrame = markerRt->frame();
    const Vec2 target = markerFrame.ToScreen(markerRt->pivot * markerFrame.size);
    const RectFrame parent = FrameOf(*moved.parent());
    const Vec2 local = parent.ToLocal(target);
    const Vec2 anchorLo = rt->anchorMin * parent.size, anchorHi = rt->anchorMax * parent.size;
    rt->anchoredPosition = local - (anchorLo + (anchorHi - anchorLo) * rt->pivot);
}

Statistics* StatsOf(const RankManager::Ranker& entry) {
    return entry.racer ? entry.racer->GetComponent<Statistics>() : nullptr;
}
}  // namespace

std::string RaceUI::Localized(int line) const {
    Localization* table = nullptr;
    if (RaceManager::instance && RaceManager::instance->LocalizationManager)
        table = RaceManager::instance->LocalizationManager.get();
    if (!table) table = FindObjectOfType<Localization>();
    return table ? table->LocalizeString(line) : std::string();
}

void RaceUI::Start() {
    if (fadeOnStart && screenFade) StartCoroutine(ScreenFadeOut(fadeSpeed));

    for (auto* rows : {&startingGrid, &raceResults})
        for (RacerInfoUI& row : *rows) {
            Write(row.position, "");
            Write(row.name, "");
            Write(row.vehicleName, "");
        }
    Write(racingUI.raceInfo, "");
    Write(racingUI.countdown, "");
    Write(racingUI.finishedText, "");
    Write(rewardTexts.rewardCurrency, "");

    // Online these wait for the room's race settings.
    if (!Online()) {
        ConfigureUiBasedOnRaceType();
        UpdateUIPanels();
        if (RaceManager::instance && RaceManager::instance->_raceType == RaceType::Drift) InizializeDriftUI();
    }

    if (MiniMapMat) MiniMapMat->SetTexture("_MainTex", MiniMapTexture);
    Show(MiniMapObj, true);
}

void RaceUI::SetPlayerCar(SceneObject& car) {
    player = car.GetComponent<Statistics>();
    if (auto* drift = car.GetComponent<DriftPointController>()) driftpointcontroller = drift;
}

void RaceUI::Update() {
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    if (player) UpdateRaceTexts(*race);

    switch (race->_raceState) {
        case RaceState::StartingGrid: FillRacerTable(startingGrid, Online()); break;
        case RaceState::Racing:
            if (player) UpdateWrongWay();
            break;
        case RaceState::Complete:
            if (race->_raceType == RaceType::Drift) UpdateDriftResults();
            else FillRacerTable(raceResults, false);
            break;
        case RaceState::Replay:
            if (progressBar && ReplayManager::instance) progressBar->SetFillAmount(ReplayManager::instance->ReplayPercent);
            break;
        default: break;
    }
}

void RaceUI::UpdateRaceTexts(const RaceManager& race) {
    const Statistics& me = *player;
    const int currentRacers = RankManager::instance ? RankManager::instance->currentRacers : 0;
    const std::string rankOfRacers = std::to_string(me.rank) + "/" + std::to_string(currentRacers);
    const std::string lapOfLaps = std::to_string(me.lap) + "/" + std::to_string(race.totalLaps);

    switch (race._raceType) {
        case RaceType::TimeTrial:
            Write(racingUI.rank, rankOfRacers);
            Write(racingUI.lap, std::to_string(me.lap));
            break;
        case RaceType::Checkpoints:
            Write(racingUI.rank, rankOfRacers);
            Write(racingUI.CheckPointsLeft,
                  std::to_string(me.checkpoint) + "/" +
                      std::to_string(static_cast<int>(me.checkpoints.size()) * race.totalLaps));
            Write(racingUI.CheckPointsTimeLeft, me.currentLapTime);
            break;
        case RaceType::Elimination:
            Write(racingUI.rank, rankOfRacers);
            Write(racingUI.EliminationTimeLeft, RaceManager::FormatTime(race.eliminationCounter));
            break;
        case RaceType::Drift: {
            if (!driftpointcontroller) break;
            const DriftPointController& drift = *driftpointcontroller;
            const NumberCulture& culture = NumberCulture::Device();
            Write(driftUI.totalDriftPoints, FormatN0(drift.totalDriftPoints, culture));
            Write(driftUI.currentDriftPoints,
                  drift.currentDriftPoints > 0 ? FormatN0(drift.currentDriftPoints, culture) : "");
            Write(driftUI.driftMultiplier,
                  drift.driftMultiplier >= 2 ? "x" + std::to_string(drift.driftMultiplier) : std::string());
            Write(racingUI.lap, lapOfLaps);
            if (drift.currentDriftPoints <= 0) Write(driftUI.DriftOpinion, "");
            break;
        }
        default:
            Write(racingUI.rank, rankOfRacers);
            Write(racingUI.lap, lapOfLaps);
            break;
    }
}

void RaceUI::UpdateWrongWay() {
    const bool wrongWay = player->goingWrongway;
    Write(racingUI.wrongwayText, wrongWay ? "Wrong Way!" : "");
    if (racingUI.wrongwayImage) racingUI.wrongwayImage->SetEnabled(wrongWay);
}

void RaceUI::FillRacerTable(std::vector<RacerInfoUI>& rows, bool clearFirst) {
    if (rows.empty()) return;
    if (clearFirst)
        for (RacerInfoUI& row : rows) {
            Write(row.position, "");
            Write(row.vehicleName, "");
            Write(row.name, "");
        }
    const RankManager* ranks = RankManager::instance.get();
    if (!ranks) return;
    // Rows beyond the table's length are not there to fill.
    const int count = std::min({ranks->totalRacers, static_cast<int>(ranks->racerRanks.size()),
                                static_cast<int>(rows.size())});
    for (int k = 0; k < count; ++k) {
        const Statistics* s = StatsOf(ranks->racerRanks[k]);
        if (!s) break;
        RacerInfoUI& row = rows[k];
        Write(row.position, std::to_string(s->rank));
        Write(row.vehicleName, s->racerDetails.vehicleName);
        if (row.name) {
            row.name->text = s->racerDetails.racerName;
            const Color color = s == player.get() ? racingUI.playerColor : racingUI.normalColor;
            row.name->color = color;
            if (row.vehicleName) row.vehicleName->color = color;
            if (row.position) row.position->color = color;
        }
    }
}

void RaceUI::UpdateDriftResults() {
    if (!driftpointcontroller) return;
    const DriftPointController& drift = *driftpointcontroller;
    const NumberCulture& culture = NumberCulture::Device();
    Write(driftResults.totalPoints, Localized(kTotalPointsLine) + FormatN0(drift.totalDriftPoints, culture));
    Write(driftResults.bestDrift, Localized(kBestDriftLine) + FormatN0(drift.bestDrift, culture));
    Write(driftResults.longestDrift, Localized(kLongestDriftLine) + FormatFixed(drift.longestDrift, 2, culture) + " s");
    if (!player) return;
    ShowImageObject(driftResults.gold, player->rank == 1);
    ShowImageObject(driftResults.silver, player->rank == 2);
    ShowImageObject(driftResults.bronze, player->rank == 3);
}

void RaceUI::UpdateUIPanels() {
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    const RaceState state = race->_raceState;
    if (state == RaceState::freeRoaming) return;
    Show(startingGridPanel, state == RaceState::StartingGrid);
    Show(racePanel, state == RaceState::Racing);
    Show(pausePanel, state == RaceState::Paused);
    Show(failRacePanel, state == RaceState::KnockedOut);
    Show(raceCompletePanel, state == RaceState::Complete);
    Show(replayPanel, state == RaceState::Replay);
}

void RaceUI::ConfigureUiBasedOnRaceType() {
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    const RaceType type = race->_raceType;
    Show(raceResultsPanel, type != RaceType::Drift);
    Show(driftResultsPanel, type == RaceType::Drift);
    switch (type) {
        case RaceType::Checkpoints:
            ShowTextObject(racingUI.lap, false);
            Show(racingUI.CheckPointsPanel, true);
            break;
        case RaceType::Elimination:
            ShowTextObject(racingUI.lap, false);
            Show(racingUI.EliminationPanel, true);
            break;
        case RaceType::Drift:
            Show(driftUI.driftPanel, true);
            if (racingUI.lap && racingUI.DriftLapPosition)
                MoveToMarker(racingUI.lap->gameObject(), *racingUI.DriftLapPosition);
            _g = static_cast<int>(std::lround(race->goldDriftPoints));
            _s = static_cast<int>(std::lround(race->silverDriftPoints));
            _b = static_cast<int>(std::lround(race->bronzeDriftPoints));
            Write(driftUI.goldPoints, FormatN0(_g, NumberCulture::Device()));
            Write(driftUI.silverPoints, FormatN0(_s, NumberCulture::Device()));
            Write(driftUI.bronzePoints, FormatN0(_b, NumberCulture::Device()));
            ShowTextObject(racingUI.rank, false);
            break;
        default: break;
    }
}

void RaceUI::UpdateRaceInformationUI() {
    RaceManager* race = RaceManager::instance.get();
    if (!race || !RaceInformationTXT) return;
    std::string typeWord;
    switch (race->_raceType) {
        case RaceType::Circuit: typeWord = Localized(kCircuitLine); break;
        case RaceType::LapKnockout: typeWord = Localized(kLapKnockoutLine); break;
        case RaceType::SpeedTrap: typeWord = Localized(kSpeedTrapLine); break;
        case RaceType::Elimination: typeWord = Localized(kEliminationLine); break;
        case RaceType::Checkpoints: typeWord = "CHECKPOINTS"; break;
        case RaceType::Drift: typeWord = "DRIFT"; break;
        case RaceType::TimeTrial: typeWord = "CIRCUIT"; break;
    }
    RaceInformationTXT->text = std::to_string(race->totalLaps) + " " +
                               Localized(race->totalLaps > 1 ? kLapsLine : kLapLine) + " | " + typeWord + " | " +
                               Localized(race->isReverse ? kReverseLine : kForwardLine);
}

void RaceUI::SetFailRace(const std::string& title, const std::string& reason) {
    Write(failTitle, title);
    Write(failReason, reason);
}

void RaceUI::SetCountDownText(const std::string& value) { Write(racingUI.countdown, value); }
void RaceUI::DisableCountDown() { ShowTextObject(racingUI.countdown, false); }
void RaceUI::DisableCountDownBackGround() { Show(racingUI.countdownBackGround, false); }

void RaceUI::DisableRacePanelChildren() {
    if (!racingUI.finishedText || !racePanel) return;
    const SceneObject* keep = &racingUI.finishedText->gameObject();
    for (SceneObject* child : racePanel->Descendants(false))
        if (child != keep) child->SetActive(false);
}

void RaceUI::SetFinishedText(const std::string& word) {
    Write(racingUI.finishedText, word);
    Show(racingUI.finishedTextBackGround, true);
}

void RaceUI::DisableStart() { Show(StartButton, false); }

void RaceUI::StartCountDown() {
    if (RaceManager::instance) StartCoroutine(RaceManager::instance->Countdown());
}

Routine RaceUI::ScreenFadeOut(float speed) {
    if (!screenFade) co_return;
    Color c = screenFade->color;
    // A fade already under way (or an image left opaque by the scene) is not restarted.
    if (c.a > 0) co_return;
    c.a = 1;
    screenFade->color = c;
    while (c.a > 0) {
        co_await NextFrame();
        if (!screenFade) co_return;
        c.a = std::max(0.0f, c.a - Time::deltaTime() * speed);
        screenFade->color = c;
    }
}

Routine RaceUI::ScreenFadeIn(float speed, bool loadScene, std::string scene) {
    (void)loadScene;
    if (!screenFade) co_return;
    Color c = screenFade->color;
    c.a = 0;
    screenFade->color = c;
    while (c.a < 1) {
        c.a += Time::deltaTime() * speed;
        screenFade->color = c;
        co_await NextFrame();
        if (!screenFade) co_return;
    }
    if (SceneManager::LoadScene(scene)) co_return;
    // No such scene (the load logged it): the race stays, so the screen must not stay black.
    while (c.a > 0) {
        c.a = std::max(0.0f, c.a - Time::deltaTime() * speed);
        screenFade->color = c;
        co_await NextFrame();
        if (!screenFade) co_return;
    }
}

void RaceUI::PauseResume() {
    if (RaceManager::instance) RaceManager::instance->PauseRace();
}

// A paused replay holds the time scale at 0, which would freeze the fade before the load.
void RaceUI::ResumeTime() {
    if (Time::timeScale() == 0) Time::SetTimeScale(1);
}

void RaceUI::FadeTo(const std::string& scene) { StartCoroutine(ScreenFadeIn(2 * fadeSpeed, true, scene)); }

void RaceUI::Restart() {
    RaceManager* race = RaceManager::instance.get();
    if (race && race->_raceState == RaceState::Paused) PauseResume();
    ResumeTime();
    const std::string scene = SceneManager::ActiveSceneName();
    if (fadeOnExit && screenFade) FadeTo(scene);
    else SceneManager::LoadScene(scene);
}

void RaceUI::Exit() {
    RaceManager* race = RaceManager::instance.get();
    if (Online()) {
        if (race) race->CallRemovePlayer();
        StartCoroutine(LeaveOnline());
        return;
    }
    if (race && race->_raceState == RaceState::Paused) PauseResume();
    ResumeTime();
    if (!fadeOnExit || !screenFade) {
        SceneManager::LoadScene(menuScene);
        return;
    }
    std::string target = menuScene;
    if (Keys::Get(Keys::kCoverRace) == 1 && race && race->_Finishedposition == 1) {
        Keys::Set(Keys::kCoverRace, 0);
        target = kCoverScene;
    }
    FadeTo(target);
}

Routine RaceUI::LeaveOnline() {
    ResumeTime();
    co_await Wait(kLeaveDelay);
    RaceManager* race = RaceManager::instance.get();
    if (race && race->_raceState == RaceState::Paused) PauseResume();
    if (fadeOnExit && screenFade) {
        const bool cover = Keys::Get(Keys::kReputation) > kCoverReputation && Rand::Range(0, 4) == 1;
        FadeTo(cover ? kCoverScene : menuScene);
    } else {
        SceneManager::LoadScene(menuScene);
    }
    Network::Disconnect();
}

void RaceUI::ShowRaceInfo(const std::string& info, float time, Color color) {
    StartCoroutine(RaceInfo(info, time, color));
}

Routine RaceUI::RaceInfo(std::string info, float time, Color c) {
    if (!racingUI.raceInfo) co_return;
    if (!racingUI.raceInfo->text.empty()) {
        raceInfos.push_back(std::move(info));
        co_return;
    }
    Color shown{c.r, c.g, c.b, 1};
    racingUI.raceInfo->text = info;
    racingUI.raceInfo->color = shown;
    co_await Wait(time);
    while (shown.a > 0) {
        if (!racingUI.raceInfo) co_return;
        shown.a -= Time::deltaTime() * kInfoFadePerSecond;
        racingUI.raceInfo->color = shown;
        co_await NextFrame();
    }
    if (!racingUI.raceInfo) co_return;
    racingUI.raceInfo->text.clear();
    CheckRaceInfoList();
}

void RaceUI::CheckRaceInfoList() {
    if (raceInfos.empty()) return;
    std::string newest = std::move(raceInfos.back());
    raceInfos.pop_back();
    StartCoroutine(RaceInfo(std::move(newest), kQueuedInfoSeconds, Color::white()));
}

void RaceUI::InizializeDriftUI() {
    InvokeRepeating("DriftOpinionUI", 1, 1);
    InvokeRepeating("DriftTargetUI", 3, 3);
    ShowImageObject(driftResults.gold, false);
    ShowImageObject(driftResults.silver, false);
    ShowImageObject(driftResults.bronze, false);
}

void RaceUI::DriftOpinionUI() {
    if (!driftUI.DriftOpinion || !driftpointcontroller) return;
    const float p = driftpointcontroller->currentDriftPoints;
    const char* praise = "";
    if (p >= 20000) praise = "APOLALIPTICK!";
    else if (p >= 15000) praise = "HUGE!";
    else if (p >= 8000) praise = "INCREDIBLE!";
    else if (p >= 4000) praise = "AMAZING!";
    else if (p >= 2000) praise = "GOOD!";
    driftUI.DriftOpinion->text = praise;
}

void RaceUI::DriftTargetUI() {
    if (!driftpointcontroller) return;
    const float t = driftpointcontroller->totalDriftPoints;
    Show(driftUI.bronzePointsPanel, t < _b);
    Show(driftUI.silverPointsPanel, t >= _b && t < _s);
    Show(driftUI.goldPointsPanel, t >= _s);
}

void RaceUI::ShowDriftRaceInfo(const std::string& info, Color c) {
    if (driftUI.driftStatus) StartCoroutine(DriftStatusFor(info, c));
}

Routine RaceUI::DriftStatusFor(std::string info, Color c) {
    driftUI.driftStatus->text = std::move(info);
    driftUI.driftStatus->color = c;
    co_await Wait(2.0f);
    Write(driftUI.driftStatus, "");
}

void RaceUI::ShowInRaceStandings() {
    const RankManager* ranks = RankManager::instance.get();
    auto& rows = racingUI.inRaceStandings;
    if (rows.empty() || !ranks || ranks->totalRacers < 2) return;
    const bool speedTrap = RaceManager::instance && RaceManager::instance->_raceType == RaceType::SpeedTrap;
    const int count = std::min({ranks->totalRacers, static_cast<int>(ranks->racerRanks.size()),
                                static_cast<int>(rows.size())});
    for (int k = 0; k < count; ++k) {
        const RankManager::Ranker& entry = ranks->racerRanks[k];
        const Statistics* s = StatsOf(entry);
        if (!s) break;
        RacerInfoUI& row = rows[k];
        std::string name = s->racerDetails.racerName;
        if (speedTrap)
            name += " [" + FormatNumber(entry.speedRecord, "0.##########") + " " + kSpeedUnitName + "]";
        Write(row.name, name);
        const Color color = s == player.get() ? racingUI.playerColor : racingUI.normalColor;
        if (row.position) row.position->color = color;
        if (row.name) row.name->color = color;
    }
}

void RaceUI::RefreshInRaceStandings() {
    const RankManager* ranks = RankManager::instance.get();
    if (!ranks) return;
    if (!Online() && ranks->totalRacers < 2) return;
    auto& rows = racingUI.inRaceStandings;
    const int count = std::min(ranks->totalRacers, static_cast<int>(rows.size()));
    for (int k = 0; k < count; ++k)
        if (rows[k].position)
            if (SceneObject* parent = rows[k].position->gameObject().parent()) parent->SetActive(true);
}

std::string RaceUI::GetPrevLapTime() const {
    if (player && !player->prevLapTime.empty()) return "Last " + player->prevLapTime;
    return "Last --:--:--";
}

std::string RaceUI::GetBestLapTime() const {
    const std::string key = "BestTime" + SceneManager::ActiveSceneName();
    if (Settings::HasKey(key)) return "Best " + Settings::GetString(key);
    return "Best --:--:--";
}

void RaceUI::SetRewardText(const std::string& currency, const std::string& vehicleUnlock,
                           const std::string& trackUnlock) {
    (void)vehicleUnlock;
    (void)trackUnlock;
    if (!currency.empty() && rewardTexts.rewardCurrency)
        rewardTexts.rewardCurrency->text = "YOU WON : " + currency + " Cr";
}

void RaceUI::UpdateRaceInformation(const std::string& txt) { Write(RaceInformationTXT, txt); }
void RaceUI::UpdateWaitingForPlayerTXT(const std::string& txt) { Write(WaitingForPlayerTXT, txt); }

}  // namespace Vrak
