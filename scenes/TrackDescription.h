#pragma once
// A track description (assets/Tracks/*.json) read into a checked record. Every count and
// size is bounded and every coordinate finite, so a bad file is refused with the file and
// the field named instead of building a scene that hangs, runs out of memory or races on
// made-up values. Keys the record does not know are left to whoever reads them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "scenes/TrackGeometry.h"

namespace tolvan::scenes {

struct TrackDescription {
    // The limits a description must keep; far above any real track, far below a hang.
    static constexpr int kMaxPoints = 2000;
    static constexpr float kMaxCoordinate = 20000;   // metres from the origin
    static constexpr float kMaxLength = 25000;       // metres of centre line through the points
    static constexpr int kMaxGridSlots = 64;
    static constexpr int kMaxGates = 500;            // checkpoints, speed traps
    static constexpr int kMaxNightObjects = 1000;
    static constexpr int kMaxLaps = 100;
    static constexpr int kMaxListEntries = 1000;     // opponents, rewards

    struct Water {
        Vec3 position{0, 0, 0};
        float size = 60;
    };
    struct RaceDefaults {
        std::string raceType = "Circuit";
        std::string difficulty = "Easy";
        int laps = 3;
        int opponents = 3;
        bool reverse = false;
        bool showStartingGrid = false;  // wait on the grid for the start button
    };
    struct Reward {
        int currency = 0;
        std::string vehicleUnlock, trackUnlock;
    };

    std::string scene;  // the scene name it is registered under
    std::string name;
    TrackShape shape;   // points, width, kerb, wall
    float nodeSpacing = 12;
    int gridSlots = 6;
    int checkpoints = 6;
    int speedTraps = 3;
    int nightObjects = 0;
    float checkpointTime = 0;  // seconds a checkpoint adds; 0: worked out from the track's length
    std::optional<Water> water;
    bool police = false;  // a police chase on the track's navigation mesh, offline at night or in rain
    RaceDefaults race;
    std::vector<std::string> opponents;  // kit car resource paths
    std::vector<std::string> specialEventCars;  // player cars lent for a special event
    std::vector<Reward> rewards;
};

// Reads and checks a description (parsed, or its text). On a bad value returns nothing and sets `error` to a line
// naming `source` (the file) and the field, e.g. `Track file X: "checkpoints" is 1000000000 (at most 500)`.
// Never throws.
std::optional<TrackDescription> ParseTrackDescription(const nlohmann::json& json, std::string_view source,
                                                      std::string& error);
std::optional<TrackDescription> ParseTrackDescriptionText(std::string_view text, std::string_view source,
                                                      std::string& error);

}  // namespace tolvan::scenes
