/*
 * Follows one racer from the first frame to the finish. Start collects the path nodes and the
 * checkpoints that matter to the race type, then starts Bookkeeping, whose ticks advance the
 * nodes, run the checkpoint timer and test the heading. Trigger entries add laps and checkpoints,
 * but the finish line counts only once a tick has set passedAllNodes. finishedRace and knockedOut
 * close the racer's race: after either, laps and checkpoints are ignored.
 */
#include "race/Statistics.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Color.h"
#include "platform/vehicle/VehicleController.h"
#include "race/Car_Controller.h"
#include "race/Checkpoint.h"
#include "race/OpponentControl.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/RankManager.h"
#include "race/SoundManager.h"

namespace Vrak {

namespace {
// Seconds between ticks, about 30 a second.
constexpr float kTick = 0.0333f;

void ShowInfo(const std::string& text, float seconds) {
    if (RaceUI* ui = RaceUI::instance.get()) ui->ShowRaceInfo(text, seconds, Color::white());
}
}  // namespace

void Statistics::Start() {
    RaceManager* race = RaceManager::instance.get();
    if (!race) {
        Destroy(*this);
        return;
    }

    path.clear();
    if (SceneObject* container = (race->isReverse ? race->pathContainerReverse : race->pathContainer).get())
        for (SceneObject* node : container->Descendants(false)) path.emplace_back(node);
    // Must stay as long as path, since RegisterNodes uses one index for both.
    passednodes.assign(path.size(), false);

    checkpoints.clear();
    if (SceneObject* container = race->checkpointContainer.get()) {
        for (SceneObject* o : container->Descendants(false)) {
            Checkpoint* cp = o->GetComponent<Checkpoint>();
            if (!cp || !cp->enabled()) continue;
            // In any other race type the list stays empty, and driving through a checkpoint then
            // registers nothing.
            bool wanted = (race->_raceType == RaceType::SpeedTrap &&
                           cp->checkpointType == Checkpoint::CheckpointType::Speedtrap) ||
                          (race->_raceType == RaceType::Checkpoints &&
                           cp->checkpointType == Checkpoint::CheckpointType::TimeCheckpoint);
            if (wanted) checkpoints.emplace_back(o);
        }
    }
    passedcheckpoints.assign(checkpoints.size(), false);

    lap = 1;
    if (race->_raceType == RaceType::Checkpoints) lapTimeCounter = race->initialCheckpointTime;
    if (race->_raceType == RaceType::Elimination) lapTimeCounter = race->eliminationTime;

    // Set before the first tick, or the first speed taken from travel would be measured from the
    // world origin.
    lastCarPosition_ = transform().position();
    StartCoroutine(Bookkeeping());
    // Still in time for the coroutine, which first reads the flag after its opening wait.
    if (race->_raceType == RaceType::Checkpoints) IsCheckPoints = true;
}

Routine Statistics::Bookkeeping() {
    // The timers count the scaled time that passed between ticks, whatever the frame rate.
    World& world = gameObject().world();
    double last = world.timeAsDouble();
    co_await Wait(kTick);
    for (;;) {
        double now = world.timeAsDouble();
        float elapsed = static_cast<float>(now - last);
        last = now;
        RegisterNodes();
        if (IsCheckPoints) RunLapTimer(elapsed);
        TestWrongWay(elapsed);
        co_await Wait(kTick);
    }
}

// Nodes register strictly in order, by the distance of the progress marker and not of the car.
// That is why the last node's flag can stand for the whole path. With 3 nodes, reaching node 2
// sets passednodes[2] and passedAllNodes, and the index goes to 3 and wraps to 0 for the next lap.
void Statistics::RegisterNodes() {
    if (path.empty()) return;
    const int count = static_cast<int>(path.size());
    if (currentNodeNumber >= count || currentNodeNumber < 0) currentNodeNumber = 0;
    const int n = currentNodeNumber;
    SceneObject* node = path[n].get();
    SceneObject* marker = target.get();
    if (node && marker && Distance(marker->transform().position(), node->transform().position()) <= registerDistance) {
        currentNodeNumber = n + 1;
        passednodes[n] = true;
    }
    passedAllNodes = passednodes.back();
    if (currentNodeNumber >= count) currentNodeNumber = 0;
}

void Statistics::RunLapTimer(float elapsed) {
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    if (race->raceStarted && !knockedOut && !finishedRace) {
        if (race->timerType == TimerType::CountUp) {
            lapTimeCounter += elapsed;
        } else {
            lapTimeCounter -= elapsed;
            if (lapTimeCounter <= 0 && race->_raceType == RaceType::Checkpoints) {
                // Setting the flag stops the clock from the next tick on, so the knockout is not
                // repeated.
                knockedOut = true;
                race->KnockoutRacer(*this);
            }
        }
    }
    currentLapTime = RaceManager::FormatTime(lapTimeCounter);
}

float Statistics::BodySpeed(float elapsed) const {
    Rigidbody* body = GetComponent<Rigidbody>();
    if (body && !body->isKinematic()) return Magnitude(body->velocity());
    // A car moved without a simulated body is timed by its travel.
    if (elapsed <= 0) return 0;
    // For example, 0.5 m in a tick of 0.0333 s is about 15 m/s.
    return Distance(transform().position(), lastCarPosition_) / elapsed;
}

void Statistics::TestWrongWay(float elapsed) {
    // Reads the timer as the previous tick left it. The car must face the wrong way for a full
    // second of ticks before the flag rises, and one good tick resets the timer.
    goingWrongway = wrongwayTimer >= 1;
    // Has to come before lastCarPosition_ is updated; afterwards the travelled distance would be
    // 0.
    const float speed = BodySpeed(elapsed);
    lastCarPosition_ = transform().position();
    SceneObject* marker = target.get();
    if (!marker) {
        wrongwayTimer = 0;
        return;
    }
    // A marker at yaw 10 and a car at 190 differ by 180, inside the window. Yaws of 350 and 10
    // differ by 340, which falls outside it, so nearly equal headings on either side of north are
    // not taken for wrong-way driving.
    const float d = std::fabs(EulerYaw(marker->transform().rotation()) - EulerYaw(transform().rotation()));
    if (d >= 120 && d <= 230 && speed >= 5) wrongwayTimer += elapsed;
    else wrongwayTimer = 0;
}

void Statistics::OnTriggerEnter(Collider& other) { EnteredTrigger(other.gameObject()); }

void Statistics::EnteredTrigger(SceneObject& other) {
    if (other.CompareTag("Finish") && passedAllNodes) NewLap();
    if (Checkpoint* cp = other.GetComponent<Checkpoint>()) {
        for (size_t i = 0; i < checkpoints.size(); ++i) {
            // Each checkpoint counts once per lap; NewLap clears the flags.
            if (checkpoints[i].get() != &other || passedcheckpoints[i]) continue;
            passedcheckpoints[i] = true;
            RegisterCheckpoint(static_cast<int>(cp->checkpointType), cp->timeToAdd);
        }
    }
}

void Statistics::NewLap() {
    if (finishedRace || knockedOut) return;
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    passednodes.assign(passednodes.size(), false);
    passedcheckpoints.assign(passedcheckpoints.size(), false);

    lap += 1;
    // lap starts at 1, so with totalLaps 3 the third counted crossing makes it 4 and ends the
    // race.
    if (!infiniteLaps && lap > race->totalLaps && !knockedOut && !finishedRace) FinishRace();
    // A count-down keeps its remaining time across laps; other timers start again at 0.
    if (race->timerType != TimerType::CountDown) lapTimeCounter = 0;

    RankManager* ranks = RankManager::instance.get();
    // With 5 racers left, the car ranked 4 completing its lap means only the last one is still
    // behind, and that one is knocked out.
    if (race->_raceType == RaceType::LapKnockout && ranks && rank == ranks->currentRacers - 1) {
        Statistics* last = race->GetLastPlace();
        if (last && last != this && !last->knockedOut) race->KnockoutRacer(*last);
    }
}

void Statistics::RegisterCheckpoint(int type, float timeAdd) {
    if (finishedRace || knockedOut) return;
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    SoundManager* sound = SoundManager::instance.get();

    if (type == static_cast<int>(Checkpoint::CheckpointType::TimeCheckpoint)) {
        checkpoint += 1;
        // A checkpoint worth 10 seconds gives 15 on Easy, 12.5 on Medium and 10 otherwise. The
        // scale applies to every racer that registers here, not just the local player.
        float scale = 1.0f;
        if (race->aiDifficulty == AiDifficulty::Easy) scale = 1.5f;
        else if (race->aiDifficulty == AiDifficulty::Medium) scale = 1.25f;
        const float added = timeAdd * scale;
        lapTimeCounter += added;
        if (IsLocalPlayer()) {
            if (sound) sound->PlayDefaultSound(sound->defaultSounds.checkpointSound);
            if (race->showRaceInfoMessages) ShowInfo(fmt::format("+{}", added), 1);
        }
    } else if (type == static_cast<int>(Checkpoint::CheckpointType::Speedtrap) &&
               race->_raceType == RaceType::SpeedTrap) {
        float speed = 0;
        if (Car_Controller* car = GetComponent<Car_Controller>()) speed = std::nearbyint(car->currentSpeed * 1.3f);
        // On a car with both controllers this value replaces the one above.
        if (VehicleController* vc = GetComponent<VehicleController>()) speed = std::nearbyint(vc->speed);
        speedRecord += speed;
        if (IsLocalPlayer()) {
            if (sound) sound->PlayDefaultSound(sound->defaultSounds.speedTrapSound);
            if (race->showRaceInfoMessages) ShowInfo(fmt::format("+{}", speed), 1);
        }
    }
}

// Counts the racers already ahead and adds one, leaving out those knocked out. Outside speed-trap
// races only finished racers are ahead, so two finishers before this one give place 3. In a
// speed-trap race a higher total is ahead, finished or not, and an equal total is ahead only if
// its racer has already finished.
int Statistics::FinishingPlace() const {
    RaceManager* race = RaceManager::instance.get();
    if (!race || race->_raceType == RaceType::Drift) return rank;  // the medal
    std::vector<Statistics*> racers;
    if (RankManager* ranks = RankManager::instance.get()) {
        // The rank manager's list saves a scene search and may hold empty references, which are
        // skipped.
        for (auto& r : ranks->m_racers)
            if (r) racers.push_back(r.get());
    } else {
        racers = FindObjectsOfType<Statistics>();
    }
    // The place is decided now, not by the standings pass of up to a second ago.
    int place = 1;
    for (Statistics* other : racers) {
        if (other == this || other->knockedOut) continue;
        if (race->_raceType == RaceType::SpeedTrap) {
            if (other->speedRecord > speedRecord || (other->speedRecord == speedRecord && other->finishedRace)) ++place;
        } else if (other->finishedRace) {
            ++place;
        }
    }
    return place;
}

void Statistics::FinishRace() {
    if (finishedRace) return;
    // Online every client must agree on the order: the room decides it from the owners' reports.
    if (RaceManager* race = RaceManager::instance.get(); race && race->ReportFinishOnline(*this)) return;
    FinishInPlace(FinishingPlace());
}

void Statistics::FinishInPlace(int place) {
    // Keeps a second call from ending the race and paying the result again.
    if (finishedRace) return;
    RaceManager* race = RaceManager::instance.get();
    // Flag and place are set before EndRace, so code it runs already sees this racer as finished.
    // They are set even without a race manager.
    finishedRace = true;
    rank = place;
    if (!race) return;
    if (IsLocalPlayer()) race->EndRace(place);
    if (race->continueAfterFinish) AIMode();
    else race->DisableRacerInput(gameObject());
}

// A VehicleController car is not driven on: it loses control and brakes. Other cars are handed to
// an OpponentControl, which is added if the car has none.
void Statistics::AIMode() {
    if (VehicleController* vc = GetComponent<VehicleController>()) {
        vc->canControl = false;
        vc->brakeInput = 1;
        return;
    }
    if (OpponentControl* driver = GetComponent<OpponentControl>()) driver->SetEnabled(true);
    else gameObject().AddComponent<OpponentControl>();
}

void Statistics::PlayerMode() {
    if (VehicleController* vc = GetComponent<VehicleController>()) vc->AIController = false;
    if (OpponentControl* driver = GetComponent<OpponentControl>()) driver->SetEnabled(false);
}

void Statistics::CheckForBestTime() {
    if (bestLapCounter == 0) bestLapCounter = lapTimeCounter;
    else if (bestLapCounter > prevLapCounter) bestLapCounter = prevLapCounter;
    bestLapTime = RaceManager::FormatTime(bestLapCounter);

    if (!IsLocalPlayer()) return;
    RaceManager* race = RaceManager::instance.get();
    const bool messages = race && race->showRaceInfoMessages;
    const std::string scene = SceneManager::ActiveSceneName();
    // The scene name is part of both keys, so each scene keeps its own record.
    const std::string floatKey = "BestTimeFloat" + scene;
    const std::string textKey = "BestTime" + scene;
    auto store = [&] {
        Settings::SetString(textKey, RaceManager::FormatTime(lapTimeCounter));
        Settings::SetFloat(floatKey, std::fabs(lapTimeCounter));
        if (messages) ShowInfo("New best time!", 2);
    };
    // With no record yet, the time is stored at once. For a time of 0 or more, the test below then
    // compares it with itself and does not store it twice.
    if (!Settings::HasKey(floatKey)) store();
    if (Settings::GetFloat(floatKey) > lapTimeCounter) store();
}

bool Statistics::IsLocalPlayer() const {
    // Online every player's car carries the tag; only the one this client owns is local.
    if (!gameObject().CompareTag("Player")) return false;
    auto* view = GetComponent<NetworkView>();
    return !view || view->IsMine();
}

}  // namespace Vrak
