#include "race/FramerateCounter.h"

#include <string>

namespace Vrak {

namespace {
constexpr const char* kFpsKey = "FPS";
}  // namespace

void FramerateCounter::Start() {
    if (Settings::GetInt(kFpsKey, 0) == 0) {
        Destroy(gameObject());
        return;
    }
    fpsText = GetComponent<Text>();
    timeleft = updateInterval;
    if (fpsText) fpsText->color = Color::white();
}

void FramerateCounter::Update() {
    const float dt = Time::deltaTime();
    if (dt <= 0) return;  // a paused game keeps the last reading
    timeleft -= dt;
    accum += Time::timeScale() / dt;  // the frame time is scaled: this is the real rate
    frames += 1;
    if (timeleft <= 0) {
        if (fpsText) fpsText->text = std::to_string(static_cast<int>(accum / static_cast<float>(frames))) + " FPS";
        accum = 0;
        frames = 0;
        timeleft = updateInterval;
    }
}

}  // namespace Vrak
