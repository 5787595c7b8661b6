#pragma once
// The race HUD: panels that follow the race state, the player's texts by race type, the
// grid and results tables, the one-line messages, drift praise and targets, fades, and
// the pause, restart and exit buttons.
#include <memory>
#include <string>
#include <vector>

#include "common/Platform.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "race/RaceManager.h"

namespace Vrak {

class DriftPointController;
class Statistics;

class RaceUI : public Component {
public:
    struct RacerInfoUI {
        Ref<Text> position;
        Ref<Text> name;
        Ref<Text> vehicleName;
    };

    struct RacingUI {
        Ref<Text> rank;
        Ref<Text> lap;
        Ref<SceneObject> DriftLapPosition;  // where the lap text moves in a drift race
        Ref<Text> countdown;
        Ref<SceneObject> countdownBackGround;
        Ref<Text> raceInfo;  // the one-line message
        Ref<Text> finishedText;
        Ref<SceneObject> finishedTextBackGround;
        std::vector<RacerInfoUI> inRaceStandings;
        Color playerColor = Color::green();
        Color normalColor = Color::white();
        Ref<Text> wrongwayText;
        Ref<Image> wrongwayImage;
        Ref<SceneObject> CheckPointsPanel;
        Ref<Text> CheckPointsLeft;
        Ref<Text> CheckPointsTimeLeft;
        Ref<SceneObject> EliminationPanel;
        Ref<Text> EliminationTimeLeft;
    };

    struct DriftingUI {
        Ref<SceneObject> driftPanel;
        Ref<Text> totalDriftPoints;
        Ref<Text> currentDriftPoints;
        Ref<Text> driftMultiplier;
        Ref<Text> driftStatus;
        Ref<Text> goldPoints;
        Ref<Text> silverPoints;
        Ref<Text> bronzePoints;
        Ref<Text> DriftOpinion;
        Ref<SceneObject> goldPointsPanel;
        Ref<SceneObject> silverPointsPanel;
        Ref<SceneObject> bronzePointsPanel;
    };

    struct DriftResults {
        Ref<Text> totalPoints;
        Ref<Text> bestDrift;
        Ref<Text> longestDrift;
        Ref<Image> gold;
        Ref<Image> silver;
        Ref<Image> bronze;
    };

    struct Rewards {
        Ref<Text> rewardCurrency;
    };

    static inline Ref<RaceUI> instance;

    Ref<Statistics> player;
    Ref<DriftPointController> driftpointcontroller;
    Ref<SceneObject> startingGridPanel;
    std::vector<RacerInfoUI> startingGrid;
    Ref<SceneObject> StartButton;
    Ref<Text> WaitingForPlayerTXT;  // the online waiting-room line
    Ref<Text> RaceInformationTXT;
    Ref<SceneObject> racePanel;
    Ref<SceneObject> pausePanel;
    RacingUI racingUI;
    DriftingUI driftUI;
    Ref<SceneObject> WaypointArrow;  // the direction arrow object
    Ref<SceneObject> failRacePanel;
    Ref<Text> failTitle;
    Ref<Text> failReason;
    Ref<SceneObject> raceCompletePanel;
    Ref<SceneObject> raceResultsPanel;
    Ref<SceneObject> driftResultsPanel;
    std::vector<RacerInfoUI> raceResults;
    DriftResults driftResults;
    Rewards rewardTexts;
    Ref<SceneObject> replayPanel;
    Ref<Image> progressBar;  // filled 0 to 1 by the replay
    Ref<Image> screenFade;   // full screen
    float fadeSpeed = 0.5f;  // alpha per second
    bool fadeOnStart = true;
    bool fadeOnExit = true;
    std::string menuScene = "Menu";
    std::shared_ptr<Material> MiniMapMat;
    std::shared_ptr<Texture> MiniMapTexture;
    Ref<SceneObject> MiniMapObj;
    std::vector<std::string> raceInfos;  // queued messages
    int _g = 0, _s = 0, _b = 0;          // drift medal thresholds in whole points

    void Awake() override { instance = this; }
    void Start() override;
    void Update() override;

    // Set-up and state changes, called by the race session.
    void SetPlayerCar(SceneObject& car);
    void UpdateUIPanels();
    void ConfigureUiBasedOnRaceType();
    void UpdateRaceInformationUI();
    void SetFailRace(const std::string& title, const std::string& reason);
    void SetCountDownText(const std::string& value);
    void DisableCountDown();
    void DisableCountDownBackGround();
    void DisableRacePanelChildren();
    void SetFinishedText(const std::string& word);
    // Online the master's start signal replaces the start button.
    void DisableStart();
    // The race session's countdown, run on the HUD object.
    void StartCountDown();

    // Fades of the full-screen image; ScreenFadeIn loads `scene` once opaque (loadScene has no effect).
    Routine ScreenFadeOut(float speed);
    Routine ScreenFadeIn(float speed, bool loadScene, std::string scene);

    // Buttons.
    void PauseResume();
    void Restart();
    void Exit();

    // The one-line messages: shown at once when the line is free, else queued.
    void ShowRaceInfo(const std::string& info, float time, Color color);
    Routine RaceInfo(std::string info, float time, Color c);
    void CheckRaceInfoList();

    // Drift praise and the next medal to reach, on repeating timers.
    void InizializeDriftUI();
    void DriftOpinionUI();
    void DriftTargetUI();

    // Offered to the scene's controls; no step of the race calls them.
    void ShowDriftRaceInfo(const std::string& info, Color c);
    void ShowInRaceStandings();
    void RefreshInRaceStandings();
    std::string GetPrevLapTime() const;
    std::string GetBestLapTime() const;
    void SetRewardText(const std::string& currency, const std::string& vehicleUnlock, const std::string& trackUnlock);
    void UpdateRaceInformation(const std::string& txt);
    void UpdateWaitingForPlayerTXT(const std::string& txt);

    static void BindMethods(MethodTable<RaceUI>& t) {
        t.Bind("ScreenFadeOut", &RaceUI::ScreenFadeOut);
        t.Bind("ScreenFadeIn", &RaceUI::ScreenFadeIn);
        t.Bind("PauseResume", &RaceUI::PauseResume);
        t.Bind("Restart", &RaceUI::Restart);
        t.Bind("Exit", &RaceUI::Exit);
        t.Bind("StartCountDown", &RaceUI::StartCountDown);
        t.Bind("DriftOpinionUI", &RaceUI::DriftOpinionUI);
        t.Bind("DriftTargetUI", &RaceUI::DriftTargetUI);
        t.Bind("RefreshInRaceStandings", &RaceUI::RefreshInRaceStandings);
        t.Bind("ShowInRaceStandings", &RaceUI::ShowInRaceStandings);
    }

private:
    void UpdateRaceTexts(const RaceManager& race);
    void UpdateWrongWay();
    void FillRacerTable(std::vector<RacerInfoUI>& rows, bool clearFirst);
    void UpdateDriftResults();
    Routine LeaveOnline();
    Routine DriftStatusFor(std::string info, Color c);
    void FadeTo(const std::string& scene);
    void ResumeTime();
    std::string Localized(int line) const;
};

}  // namespace Vrak
