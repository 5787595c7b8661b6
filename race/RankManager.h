#pragma once
// The race standings: once a second the racers are ordered by race completion (speed-trap
// sum in a speed-trap race) and each gets its position; also the racer counts.
#include <vector>

#include "common/Platform.h"

namespace Vrak {

class ProgressTracker;
class Statistics;

class RankManager : public Component {
public:
    struct Ranker {
        Ref<SceneObject> racer;
        float raceCompletion = 0;
        float speedRecord = 0;
    };

    static Ref<RankManager> instance;
    std::vector<Ranker> racerRanks = std::vector<Ranker>(10);
    std::vector<Ref<ProgressTracker>> racerStats;  // the racers not knocked out
    int totalRacers = 0;
    int currentRacers = 0;
    std::vector<Ref<Statistics>> m_racers;  // every racer, knocked-out ones included

    void Awake() override;
    void Start() override;

    void RefreshRacerCount();
    void AddPlayer(Statistics& stat);
    void RemovePlayer(Statistics& stat);
    void refreshracercountdelayed();
    void RacerPosition();
    void SetCarRank();

    static void BindMethods(MethodTable<RankManager>& t) {
        t.Bind("SetCarRank", &RankManager::SetCarRank);
        t.Bind("RacerPosition", &RankManager::RacerPosition);
    }

private:
    Routine RefreshRacerCountDelayed();
    void RefreshCounts();
};

}  // namespace Vrak
