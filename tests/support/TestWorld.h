#pragma once
// A headless world for tests: fixed frames (1/30 s unless told), seeded, with an
// in-memory settings store so nothing touches the user's data.
#include "platform/engine/World.h"
#include "platform/store/SettingsStore.h"

namespace tolvan::testing {

class TestWorld : public World {
public:
    explicit TestWorld(float frameSeconds = 1.0f / 30.0f, uint64_t seed = 1) : World(seed), frame_(frameSeconds) {
        Settings::Install(SettingsStore::InMemory());
    }

    void StepFrame() { Step(frame_); }
    void StepFrames(int n) { World::StepFrames(n, frame_); }
    // Steps whole frames until at least this much unscaled time has passed.
    void StepSeconds(double seconds) {
        int frames = static_cast<int>(seconds / frame_ + 0.5);
        World::StepFrames(frames < 1 ? 1 : frames, frame_);
    }
    float frameSeconds() const { return frame_; }

private:
    float frame_;
};

}  // namespace tolvan::testing
