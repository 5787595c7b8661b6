#pragma once
// Records every racer's motion during the race and plays it back after the finish.
#include <vector>

#include "common/Platform.h"

namespace Vrak {

class Statistics;

class ReplayManager : public Component {
public:
    enum class ReplayState { Recording = 0, Playing = 1, NONE = 2 };

    struct Racer {
        Ref<SceneObject> racer;
    };

    static inline Ref<ReplayManager> instance;
    ReplayState replayState = ReplayState::NONE;
    std::vector<Racer> racers = std::vector<Racer>(100);
    int TotalFrames = 0;  // fixed when the recording stops

    void Awake() override { instance = this; }

    void GetRacersAndStartRecording(const std::vector<Statistics*>& allRacers) { (void)allRacers; }
    void StopRecording() {}
    void DestroyReplay() {}
};

}  // namespace Vrak
