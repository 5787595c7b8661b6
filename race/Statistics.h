#pragma once
// A racer's bookkeeping: path nodes passed, laps, speed traps and time checkpoints, the
// checkpoint race's count-down, driving the wrong way, and the end of the racer's race.
#include <string>
#include <vector>

#include "common/Platform.h"

namespace Vrak {

class Statistics : public Component {
public:
    struct RacerDetails {
        std::string racerName;
        std::string vehicleName;
    };

    RacerDetails racerDetails;
    int rank = 0;       // 1 = leading; the medal (1 gold .. 4 none) in a drift race
    int lap = 0;        // 1 from the first frame on
    int checkpoint = 0;  // time checkpoints passed in the whole race
    std::string currentLapTime;
    std::string prevLapTime;
    std::string bestLapTime;
    float lapTimeCounter = 0;  // seconds; the time left in a checkpoint race
    float prevLapCounter = 0;
    float bestLapCounter = 0;
    float registerDistance = 10;  // metres from the progress marker to the next node
    float wrongwayTimer = 0;
    Ref<SceneObject> target;  // the progress marker, set by the ProgressTracker
    int currentNodeNumber = 0;
    std::vector<Ref<SceneObject>> path;
    std::vector<bool> passednodes;
    std::vector<Ref<SceneObject>> checkpoints;
    std::vector<bool> passedcheckpoints;
    bool finishedRace = false;
    bool knockedOut = false;
    bool goingWrongway = false;
    bool passedAllNodes = false;
    bool infiniteLaps = false;
    float speedRecord = 0;  // sum of the speed-trap speeds
    bool IsCheckPoints = false;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    // The trigger handling, on the object the car entered.
    void EnteredTrigger(SceneObject& other);

    void NewLap();
    void RegisterCheckpoint(int type, float timeAdd);
    void FinishRace();
    // Ends this racer's race in that place: the local player's result is paid.
    void FinishInPlace(int place);
    // The place this racer would take if it finished now.
    int FinishingPlace() const;
    void AIMode();
    void PlayerMode();
    void CheckForBestTime();

    // The local player's car: tagged "Player" offline, its network view owned here online.
    bool IsLocalPlayer() const;

private:
    Routine Bookkeeping();
    void RegisterNodes();
    void RunLapTimer(float elapsed);
    void TestWrongWay(float elapsed);
    float BodySpeed(float elapsed) const;  // metres per second
    Vec3 lastCarPosition_{0, 0, 0};
};

}  // namespace Vrak
