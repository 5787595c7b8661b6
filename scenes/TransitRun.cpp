/*
 * Follows a windowless game from the transit into its race with a component on an object that
 * outlives scene loads. Once a race manager exists, the component's update finds the player's
 * statistics, logs the start, writes progress lines, and shortly after the player's race ends
 * prints the result and quits. If the run ends earlier, the destructor prints instead. The shared
 * printed flag keeps the result to one printing.
 */
#include "scenes/TransitRun.h"

#include <cstdio>

#include "platform/core/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "scenes/HeadlessRace.h"

namespace tolvan::scenes {

namespace {
constexpr double kProgressSeconds = 60;  // a line of progress so a long race shows it is alive
constexpr double kPaidAfterSeconds = 1;  // the rewards are paid at once after the line

class TransitWatch : public Component {
public:
    // Taken when the component is created at the transit, so the payments read at the end are
    // measured from before the race.
    RaceBaseline before = RaceBaseline::Now();
    bool printed = false;

    void Update() override {
        auto* race = Vrak::RaceManager::instance.get();
        if (!race || printed) return;
        const double now = gameObject().world().timeAsDouble();
        if (!player_ && race->_PlayerCar) player_ = race->_PlayerCar->GetComponent<Vrak::Statistics>();
        if (!player_) return;
        if (!started_ && race->_raceState == Vrak::RaceState::Racing) {
            started_ = true;
            std::string names;
            int cars = 0;
            for (Vrak::Statistics* racer : FindObjectsOfType<Vrak::Statistics>())
                names += (cars++ ? ", " : "") + Vrak::RaceManager::ShownName(racer->racerDetails.racerName);
            Log::Infof("The race starts with {} car(s): {}", cars, names);
        }
        if (now >= nextProgress_) {
            // Counted from now and not from the missed mark, so one long frame gives one line: a
            // line at 65 s puts the next at 125 s.
            nextProgress_ = now + kProgressSeconds;
            auto* tracker = player_->GetComponent<Vrak::ProgressTracker>();
            std::printf("  %.0f s: lap %d, %.1f%% done, %s\n", now, player_->lap, tracker ? tracker->raceCompletion : 0.0f,
                        std::string(Vrak::ToString(race->_raceState)).c_str());
            std::fflush(stdout);
        }
        if (!(player_->finishedRace || player_->knockedOut)) return;
        // A negative value means the race is still on. The first frame after the end stamps it
        // once: an end seen at 90 s prints on the first frame from 91 s.
        if (endedAt_ < 0) endedAt_ = now;
        if (now - endedAt_ < kPaidAfterSeconds) return;
        Print();
        Application::Quit();
    }

    void Print() {
        // Set before anything else, so that neither a later update nor the destructor prints
        // again.
        printed = true;
        RaceResult result;
        if (player_) {
            result.finished = player_->finishedRace;
            // Finishing wins: a player with both flags set counts as finished.
            result.knockedOut = player_->knockedOut && !player_->finishedRace;
        }
        if (auto* race = Vrak::RaceManager::instance.get()) result.place = race->_Finishedposition;
        result.seconds = gameObject().world().timeAsDouble();
        ReadPayments(result, before);
        PrintResults(gameObject().world().activeScene().name(), result);
        std::fflush(stdout);
    }

private:
    Ref<Vrak::Statistics> player_;
    double nextProgress_ = kProgressSeconds;
    double endedAt_ = -1;
    bool started_ = false;
};
}  // namespace

TransitRun::TransitRun(World& world) : world_(world), holder_(world.CreateObject("Transit Run")) {
    world.DontDestroyOnLoad(*holder_);
    holder_->AddComponent<TransitWatch>();
}

TransitRun::~TransitRun() {
    auto* watch = holder_ ? holder_->GetComponent<TransitWatch>() : nullptr;
    // A run that never reached a race has no manager, and so prints nothing.
    if (watch && !watch->printed && Vrak::RaceManager::instance) watch->Print();
    NetClient& net = NetworkSystem::ClientOf(world_);
    if (net.IsConnected()) {
        net.Disconnect();
        world_.StepFrames(5, 1.0f / 60.0f);
    }
}

}  // namespace tolvan::scenes
