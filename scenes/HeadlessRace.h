#pragma once
// A whole race without a window: the hand-off keys written from the options (when given),
// the track scene loaded, optionally the autopilot at the wheel, and the results printed.
#include <optional>
#include <string>

namespace tolvan {
class World;
}

namespace tolvan::scenes {

struct RaceOptions {
    std::string track;                    // scene name; empty: the first track
    std::optional<std::string> raceType;  // stored enum names, e.g. "Circuit"
    std::optional<std::string> difficulty;
    std::optional<int> laps, opponents;
    std::optional<bool> reverse;
    std::optional<std::string> car;       // player car resource name under "PlayerVehicles/"
    bool autopilot = false;
    bool online = false;                  // race other players through the room service
    double maxSeconds = 1800;             // game time after which an unfinished race gives up
    float frameTime = 1.0f / 60.0f;
};

struct RaceResult {
    bool finished = false;
    bool knockedOut = false;  // the race ended for the player before the line
    bool ended() const { return finished || knockedOut; }
    int place = 0;
    int moneyPaid = 0;
    int reputationPaid = 0;
    int balance = 0;
    bool saved = true;  // the save holds every change, the balance with them
    double seconds = 0;
};

// The wallet and reputation before a race, to tell what it paid.
struct RaceBaseline {
    int money = 0;
    int reputation = 0;
    static RaceBaseline Now();
};
// Fills in the balance and what the race paid since `before`, and whether the save holds it.
void ReadPayments(RaceResult& result, const RaceBaseline& before);
// Prints the race of the loaded track scene (its standings) and the player's result.
void PrintResults(const std::string& track, const RaceResult& result);

// Checks the options; false with an error line for a bad name.
bool WriteHandOffKeys(const RaceOptions& options, std::string& error);
// Runs the race to the local player's results (or the time limit) and prints them; a
// balance the settings store could not commit is printed as not saved.
RaceResult RunRace(World& world, const RaceOptions& options);

}  // namespace tolvan::scenes
