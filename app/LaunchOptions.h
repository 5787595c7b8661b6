#pragma once
// The game's command line: every option, its checks and the seed the world starts from.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "scenes/HeadlessRace.h"

namespace tolvan::app {

struct LaunchOptions {
    bool version = false;
    bool headless = false;
    bool fullscreen = false;
    bool race = false;
    std::string sceneName, dataDir, screenshot;
    std::string backendAddress;     // host:port; empty: $TOLVAN_BACKEND, else an embedded server
    long long frames = -1;          // -1: no frame limit
    double seconds = -1;            // -1: no time limit
    double frameTime = 1.0 / 60.0;  // seconds per headless frame
    std::optional<uint64_t> seed;   // absent: see WorldSeed
    std::string scriptFile;         // --script: played inside the frames
    std::vector<std::string> sets;  // --set KEY=VALUE, applied after every other option
    std::optional<int> weather;     // --weather: every scene's weather state, 0 to 3
    std::optional<int> heat;        // --heat: every police manager's heat level, 0 to 3
    scenes::RaceOptions raceOptions;
};

// The limits of the numeric options: outside them a run would hang, overflow or do nothing.
inline constexpr double kMinFrameTime = 1e-4;
inline constexpr double kMaxFrameTime = 1;
inline constexpr double kMaxSeconds = 1e6;
inline constexpr long long kMaxFrames = 1'000'000'000;
inline constexpr uint64_t kHeadlessSeed = 1;

// Reads the command line into `options`. Returns an exit status when the program is to stop
// at once: 0 after --help, non-zero for a refused option (its message written to `err`).
std::optional<int> ParseCommandLine(int argc, const char* const* argv, LaunchOptions& options, std::ostream& out,
                                    std::ostream& err);

// The world's seed: the one given, else a fixed one for runs without a window (so tests,
// CI and benchmarks repeat), else one from the clock, so each launch deals a new race.
uint64_t WorldSeed(const LaunchOptions& options);

// The graphics quality chosen last time, in force from the first frame: scene objects that
// read it when they start would otherwise see the default until the options screen applies
// it. A stored level outside the three offered is left to the options screen.
void ApplyStoredQuality();

}  // namespace tolvan::app
