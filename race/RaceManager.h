#pragma once
// The race of a track scene: settings, spawning and naming the racers, the countdown,
// pause, knock-outs, the finish and the rewards. One per track scene.
#include <memory>
#include <string>
#include <vector>

#include "common/Platform.h"
#include "platform/net/NetworkBehaviour.h"
#include "platform/net/NetworkView.h"
#include "platform/render/Material.h"
#include "common/RaceEnums.h"
#include "race/RaceRewards.h"

class RandomWeather;

namespace Vrak {

class Localization;
class MinimapFollowTarget;
class Statistics;

class RaceManager : public NetworkBehaviour {
public:
    using RaceType = Vrak::RaceType;
    using RaceState = Vrak::RaceState;
    using TimerType = Vrak::TimerType;
    using AISpawnType = Vrak::AISpawnType;
    using AiDifficulty = Vrak::AiDifficulty;

    static inline Ref<RaceManager> instance;  // the session of the loaded track scene

    Ref<SceneObject> _PlayerCar;
    int Rewards = 0;  // money paid for the last finished race
    int DifMul = 1;
    int SERmul = 1;
    float PCmul = 1;
    AiDifficulty aiDifficulty = AiDifficulty::Easy;
    RaceType _raceType = RaceType::Circuit;
    RaceState _raceState = RaceState::Null;
    AISpawnType _aiSpawnType = AISpawnType::Randomized;
    TimerType timerType = TimerType::CountUp;
    int totalLaps = 3;
    int totalRacers = 4;  // the player included
    int playerStartRank = 4;  // 1-based grid slot of the player
    int countdownFrom = 3;
    int currentCountdownTime = 0;
    int _Finishedposition = 4;
    float countdownDelay = 3;
    float countdownTimer = 1;
    float initialCheckpointTime = 10;
    float eliminationTime = 30;
    float eliminationCounter = 0;
    float ghostAlpha = 0.3f;
    float goldDriftPoints = 10000;
    float silverDriftPoints = 5000;
    float bronzeDriftPoints = 1000;
    Ref<SceneObject> pathContainer;
    Ref<SceneObject> pathContainerReverse;
    Ref<SceneObject> spawnpointContainer;
    Ref<SceneObject> spawnpointContainerReverse;
    Ref<SceneObject> checkpointContainer;
    std::string playerCar;  // resource path of the player's car template; empty: no player car
    std::string playerPointer;  // resource paths of the marker and name-tag templates
    std::string opponentPointer;
    std::string racerName;
    Ref<MinimapFollowTarget> MiniMapCam;
    Ref<SceneObject> activeGhostCar;
    std::vector<std::string> opponentCars;  // resource paths, easiest first
    std::vector<Ref<SceneObject>> spawnpoints;
    std::vector<RaceRewards> raceRewards;  // money per finishing place
    std::vector<std::string> opponentNamesList;
    std::vector<Ref<Statistics>> eliminationList;
    std::string playerName = "You";
    std::string ghostShader;  // shader name; "Transparent/Diffuse" when empty
    std::shared_ptr<Material> ghostMaterial;
    bool startCountdown = false;
    bool continueAfterFinish = true;
    bool showRacerPointers = true;
    bool showRaceInfoMessages = true;
    bool raceStarted = false;
    bool raceCompleted = false;
    bool loadRacePreferences = false;
    bool allowDuplicateRacers = false;
    bool assignAiRacerNames = true;
    bool assignPlayerName = true;
    bool useGhostMaterial = false;
    bool autoStartReplay = false;
    bool showStartingGrid = false;
    bool timeTrialAutoDrive = true;
    bool timeLimit = false;
    bool isReverse = false;
    bool UseExpensivePause = true;
    Ref<SceneObject> SpeedTrapContainer;
    Ref<SceneObject> CheckPointsContainer;
    bool IsMultiplayer = false;
    std::string ResourceFolder = "PlayerVehicles/";
    Ref<NetworkView> view;
    Ref<SceneObject> VoiceChat;
    Ref<SceneObject> RefCam;
    std::vector<Ref<SceneObject>> RandomElements;  // night-only objects
    Ref<::RandomWeather> Weather;
    Ref<Localization> LocalizationManager;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Set-up before the start.
    void ConfigureRaceType();
    void ConfigureNodes();
    void SpawnRacers();
    void SetRacerPreferences();
    void LoadRacerNames();
    void SetDriftPoints();
    void HandleReflection();
    void EnableRandomObjects(int _index);
    static std::string ReplaceString(std::string stringValue, const std::string& toRemove);
    static int SetValue(int val, int otherVal);
    void SetRacerAndLaps(int racerz);
    void CreateGhostVehicle(SceneObject& racer);

    // The online race: set-up, spawn handshake, waiting room and the master's start signal.
    void StartMP();
    void SpawnPlayerMP();
    Routine WaitingPlayerCount();
    void SetVoiceChat(int mul);
    void CallRemovePlayer();
    // Handlers of the session's peer messages; each checks that its sender may send it.
    void StartCountDown(const MessageInfo& info);
    void AddPlayer(int placarWiev, const MessageInfo& info);
    void RemovePlayer(int placarWiev, const MessageInfo& info);
    void AssignPlayerName(std::string Name, int rep, int placarWiev, const MessageInfo& info);
    void AssignOthersPointer(int placarWiev, const MessageInfo& info);
    // A car crossed the line for the last time, as its owner reports it; every client
    // hears the reports in the room's one order, which is the finishing order.
    void RacerFinished(int placarWiev, float speedRecord, const MessageInfo& info);
    // Online, sends the finish of a car this client drives (true), or waits for the owner
    // of another player's car to report it (true); false offline.
    bool ReportFinishOnline(Statistics& racer);
    // A name from another player as shown and printed: no control characters, no markup,
    // well-formed UTF-8, bounded length.
    static std::string ShownName(std::string_view name);
    void OnJoinedRoom() override;
    void OnPlayerEnteredRoom(const Player& player) override;
    void OnPlayerLeftRoom(const Player& player) override;

    // The race flow.
    void SwitchRaceState(RaceState state);
    Routine Countdown();
    void StartRace();
    void PauseRace();
    void EndRace(int rank);
    void AutoStartReplay();
    void KnockoutRacer(Statistics& racer);
    Statistics* GetLastPlace() const;
    void AllOpponentsEliminated();
    void DisableRacerInput(SceneObject& racer);
    static std::string FormatTime(float time);
    bool AllRacersFinished() const;

    // Reputation, the win count and money for the local player's finishing place.
    void CalculateRaceRewards(int pos);

    static void BindMethods(MethodTable<RaceManager>& t) {
        t.BindRemote("EnableRandomObjects", &RaceManager::EnableRandomObjectsMP);
        t.BindRemote("StartCountDown", &RaceManager::StartCountDown);
        t.BindRemote("AddPlayer", &RaceManager::AddPlayer);
        t.BindRemote("RemovePlayer", &RaceManager::RemovePlayer);
        t.BindRemote("AssignPlayerName", &RaceManager::AssignPlayerName);
        t.BindRemote("AssignOthersPointer", &RaceManager::AssignOthersPointer);
        t.BindRemote("RacerFinished", &RaceManager::RacerFinished);
        t.Bind("Countdown", &RaceManager::Countdown);
        t.Bind("PauseRace", &RaceManager::PauseRace);
    }

private:
    bool preferencesShared_ = false;  // the master shared the race settings of this scene
    Routine EndRaceRoutine();
    void TickElimination();
    bool IsLocalPlayer(const SceneObject& car) const;
    // Offline every car; online only the cars this client owns.
    static bool DrivenHere(const SceneObject& car);
    std::string NextOpponentName(int opponentNumber);
    std::string PickOpponentTemplate();
    void PreparePlayerCar(SceneObject& car);
    std::string Localized(int line) const;

    // The online flow.
    Routine OnlineSetUp();
    Routine OnlineSpawn();
    Routine JoinCheck();
    Routine NameTagFor(std::string name, int rep, int viewId, int sender);
    Routine PointerFor(int viewId, int sender);
    void EnableRandomObjectsMP(int _index, const MessageInfo& info);
    void StartOnlineCountdown();
    int ChooseGridSlot() const;
    SceneObject* CarOf(int viewId, int sender, std::string_view message) const;
    bool FromMaster(const MessageInfo& info, std::string_view message) const;
    bool onlineCountdownStarted_ = false;
    struct Finisher {
        int car;
        float speedRecord;
    };
    std::vector<Finisher> finishers_;  // in the room's order
    std::vector<int> finishesSent_;
    bool reportedBand_ = false;
    bool reportedNames_ = false;
};

}  // namespace Vrak
