/*
 * Lets the laser race drive itself and report on itself. FitLazerRacePilot puts an autopilot on
 * the car with a callback that reads the manager's current path and target whenever it is asked.
 * WatchLazerRace makes an object that outlives scene loads; its component finds the manager, notes
 * the start, prints each pad as it fills and then the verdict, and may quit the game.
 */
#include "scenes/LazerRaceRun.h"

#include <cstdio>
#include <string>
#include <vector>

#include "common/Keys.h"
#include "online/LazerRaceManager.h"
#include "online/PathRender.h"
#include "online/PlatformManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/World.h"
#include "race/PlayerData.h"
#include "scenes/Autopilot.h"

namespace tolvan::scenes {

namespace {

namespace Keys = Vrak::Keys;

// Inside this far from a pad's centre the car circles: its trigger reaches 10 m each way.
constexpr float kCircleRadius = 9;
constexpr float kQuitSeconds = 1;

class LazerRaceWatch : public Component {
public:
    bool quitAfter = false;

    void Update() override {
        // Searched for each frame until a manager exists. When it goes away with its scene, the
        // next one found starts a new report with clean marks.
        LazerRaceManager* m = manager_.get();
        if (!m) {
            m = FindObjectOfType<LazerRaceManager>();
            if (!m) return;
            manager_ = *m;
            filled_.clear();
            startedAt_ = -1;
            reported_ = false;
        }
        const double now = gameObject().world().timeAsDouble();
        // Has to stand before the reported_ test, which ends every Update once the verdict is
        // printed.
        if (quitAt_ >= 0 && now >= quitAt_) {
            Application::Quit();
            return;
        }
        const LazerRaceManager::Episode* e = m->CurrentEpisode();
        if (!e || reported_) return;
        // The start is the first frame with a car whose NGear is off; until then startedAt_ stays
        // at -1.
        if (startedAt_ < 0 && m->CarController && !m->CarController->NGear) {
            startedAt_ = now;
            std::printf("Laser race episode %d: %zu platform(s), %d s on the clock at the start\n", m->SelectedEpisode,
                        e->Platforms.size(), m->TimeLeft);
        }
        // Resizing keeps the marks already set, so each pad is printed once per run.
        filled_.resize(e->Platforms.size(), false);
        for (size_t p = 0; p < e->Platforms.size(); ++p)
            if (e->Platforms[p] && e->Platforms[p]->Completed && !filled_[p]) {
                filled_[p] = true;
                std::printf("  platform %zu filled %.2f s after the start, %d s on the clock\n", p + 1,
                            startedAt_ < 0 ? 0.0 : now - startedAt_, m->TimeLeft);
            }
        if (startedAt_ < 0 || !m->Ended()) return;
        reported_ = true;
        const bool won = m->Won();
        std::printf("Laser race episode %d %s with %d s left, %.2f s after the start\n", m->SelectedEpisode,
                    won ? "won" : "lost", m->TimeLeft, now - startedAt_);
        const std::string next = Keys::EpisodeUnlocked(m->SelectedEpisode + 1);
        std::printf("  keys: %s = %d, %s = %d, money %d\n", next.c_str(), Settings::GetInt(next, 0),
                    std::string(Keys::kCompletedLazerRace.name).c_str(), Keys::Get(Keys::kCompletedLazerRace), Vrak::PlayerData::currency);
        std::fflush(stdout);
        if (quitAfter) quitAt_ = now + kQuitSeconds;
    }

private:
    Ref<LazerRaceManager> manager_;
    std::vector<bool> filled_;
    double startedAt_ = -1, quitAt_ = -1;
    bool reported_ = false;
};

}  // namespace

void FitLazerRacePilot(SceneObject& car, LazerRaceManager& manager) {
    // An autopilot already on the car is reused, so a second call only sets it up again.
    auto& pilot = car.GetComponent<Autopilot>() ? *car.GetComponent<Autopilot>() : car.AddComponent<Autopilot>();
    // The clock is tight: flat out where the way runs straight, a brisk pace round its corners.
    pilot.straightSpeed = 180;
    pilot.loopCornerSpeed = 60;
    // False means there is no way to follow now. The circle is set just for a pad that is not yet
    // complete; a target without a PlatformManager, or a filled pad, gets the corners alone.
    pilot.guide = [m = Ref<LazerRaceManager>(manager)](Autopilot::Guide& g) {
        if (!m || !m->IsRacing || !m->PathRender || !m->PathRender->Target) return false;
        g.corners = PathRender::path;
        SceneObject& target = *m->PathRender->Target;
        if (auto* pad = target.GetComponent<PlatformManager>(); pad && !pad->Completed) {
            g.circleCentre = target.transform().position();
            g.circleRadius = kCircleRadius;
        }
        return true;
    };
}

void WatchLazerRace(World& world, bool quitAfter) {
    SceneObject& holder = world.CreateObject("Laser Race Run");
    world.DontDestroyOnLoad(holder);
    holder.AddComponent<LazerRaceWatch>().quitAfter = quitAfter;
}

}  // namespace tolvan::scenes
