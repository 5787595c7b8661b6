/*
 * Declares the game's options with CLI11, lets it check and convert the text, then copies what the
 * user gave into LaunchOptions. Plain settings are bound straight to their fields. Race settings
 * whose defaults belong to RaceOptions go through locals first, so an option left out leaves the
 * default alone. WorldSeed works on the finished options, so it has to run after ParseCommandLine,
 * while ApplyStoredQuality depends on the stored settings and not on the command line.
 */
#include "app/LaunchOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <chrono>
#include <cmath>
#include <ostream>
#include <random>

#include <fmt/format.h>

#include "common/OptionKeys.h"
#include "platform/render/QualitySettings.h"

namespace tolvan::app {
namespace {

// CLI11 lets NaN through a range check and wraps "-1" into an unsigned seed, so these
// options are checked on their text, with the whole text required to be the number.
CLI::Validator FiniteBetween(double lo, double hi, const char* what) {
    // Both bounds are accepted. The lambda keeps the pointer `what`, not a copy of its text, so
    // pass a string literal or something that outlives the parse.
    return CLI::Validator(
        [lo, hi, what](std::string& text) -> std::string {
            double v = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            // from_chars stops at the first character that does not fit, so "10s" yields 10 with
            // `end` at the "s" and is refused by the comparison with the end of the text. "nan"
            // parses without an error and is neither below lo nor above hi, which is why isfinite
            // is needed.
            if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < lo || v > hi)
                return fmt::format("{} is not {} from {} to {}", text, what, lo, hi);
            // To CLI11 an empty string means the value is accepted; other text is the error
            // message.
            return "";
        },
        fmt::format("{} from {} to {}", what, lo, hi));
}

CLI::Validator WholeUnsigned64() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            uint64_t v = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            // For an unsigned type from_chars takes no minus sign, so "-1" fails at once.
            // "18446744073709551616", one past the maximum, gives an out-of-range error, and
            // "0x10" stops after the 0.
            if (ec != std::errc() || end != text.data() + text.size())
                return fmt::format("{} is not a whole number from 0 to {}", text, UINT64_MAX);
            return "";
        },
        "a whole number from 0 to 2^64-1");
}

}  // namespace

// An empty result means carry on. After a refused option `o` may already hold some of the parsed
// values, so the caller must not run with it.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, LaunchOptions& o, std::ostream& out,
                                    std::ostream& err) {
    CLI::App app{"Tolvan, a car racing game"};
    std::string raceType, difficulty, car;
    // -1 marks an option that was not given. The range checks below apply to typed values, so they
    // never see it and no user can enter it.
    int laps = -1, opponents = -1;
    bool reverse = false;
    std::string seedText;
    app.add_flag("--version", o.version, "Print the version and exit");
    app.add_flag("--headless", o.headless, "Run without a window, stepping a fixed frame time");
    app.add_option("--scene", o.sceneName, "Scene to open first");
    // Range needs both bounds of one type, hence 0LL beside the long long kMaxFrames. The pointer
    // is kept so that --seconds can exclude this option.
    auto* framesOpt = app.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::Range(0LL, kMaxFrames));
    app.add_option("--seconds", o.seconds, "Stop after this much game time")
        ->check(FiniteBetween(0, kMaxSeconds, "a time in seconds"))
        ->excludes(framesOpt);
    app.add_option("--frame-time", o.frameTime, "Seconds per frame when headless")
        ->check(FiniteBetween(kMinFrameTime, kMaxFrameTime, "a frame time in seconds"));
    app.add_option("--seed", seedText, "Seed of the world's random generator (default: 1 without a window, else the clock)")
        ->check(WholeUnsigned64());
    app.add_option("--data", o.dataDir, "Folder of the saved settings (default $TOLVAN_DATA or $XDG_DATA_HOME/tolvan)");
    app.add_option("--backend", o.backendAddress,
                   "Account backend as host:port (default $TOLVAN_BACKEND, else one started in this process)");
    app.add_option("--screenshot", o.screenshot, "With a window and --frames: save the last frame as this PNG");
    app.add_flag("--fullscreen", o.fullscreen, "Fill the screen");
    app.add_flag("--race", o.race, "Run one race from the stored race settings (or the options below) and print the results");
    app.add_option("--track", o.raceOptions.track, "Track scene of the race");
    app.add_option("--race-type", raceType, "Circuit, LapKnockout, TimeTrial, SpeedTrap, Checkpoints, Elimination or Drift");
    app.add_option("--laps", laps, "Laps (1 to 5 in the menus)")->check(CLI::Range(1, 1000));
    app.add_option("--opponents", opponents, "Computer drivers (0 to 5)")->check(CLI::Range(0, 5));
    app.add_option("--difficulty", difficulty, "Easy, Medium or Hard");
    app.add_flag("--reverse", reverse, "Drive the track the other way");
    app.add_option("--car", car, "Player car name under PlayerVehicles/");
    app.add_flag("--autopilot", o.raceOptions.autopilot, "Let the player's car drive itself");
    app.add_flag("--online", o.raceOptions.online,
                 "Race other players in a room of the room server ($TOLVAN_ROOMS, else one started on loopback); without --race, the menu goes online");
    app.add_option("--script", o.scriptFile, "Play this script of keys, taps, waits and checks (see README)");
    // A vector option would otherwise also swallow the words after its value. With one value per
    // --set and TakeAll, "--set A=1 --set B=2" stores both, in that order.
    app.add_option("--set", o.sets, "Store a setting, KEY=VALUE (an int, a float or text), after every other option")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--weather", o.weather, "Developer: every scene's weather, 0 day, 1 dusk, 2 night, 3 rain")
        ->check(CLI::Range(0, 3));
    app.add_option("--heat", o.heat, "Developer: every police manager's heat level, 0 to 3 (3: a chase 2 s in, in any weather)")
        ->check(CLI::Range(0, 3));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help exits 0; every refused option exits 2, as a bad name does.
        return app.exit(e, out, err) == 0 ? 0 : 2;
    }

    if (!seedText.empty()) {
        uint64_t seed = 0;
        // The result needs no test here because WholeUnsigned64 has run the same conversion over
        // the same text.
        std::from_chars(seedText.data(), seedText.data() + seedText.size(), seed);  // checked above
        o.seed = seed;
    }
    if (!raceType.empty()) o.raceOptions.raceType = raceType;
    if (!difficulty.empty()) o.raceOptions.difficulty = difficulty;
    if (!car.empty()) o.raceOptions.car = car;
    if (laps > 0) o.raceOptions.laps = laps;
    // Zero is a real choice, a race without opponents, so the test differs from the one for laps.
    if (opponents >= 0) o.raceOptions.opponents = opponents;
    if (reverse) o.raceOptions.reverse = true;
    o.raceOptions.frameTime = static_cast<float>(o.frameTime);
    // Zero, like the -1 of an absent option, leaves maxSeconds at its default.
    if (o.seconds > 0) o.raceOptions.maxSeconds = o.seconds;
    return std::nullopt;
}

// A given seed wins even when it is 0, since the optional records presence. --race gets the fixed
// seed with a window too.
uint64_t WorldSeed(const LaunchOptions& o) {
    if (o.seed) return *o.seed;
    if (o.headless || o.race) return kHeadlessSeed;
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    // random_device gives 32 bits, which are mixed into the upper half so that launches close
    // together in time still differ. The cast must come before the shift: shifting a 32-bit value
    // by 32 is undefined.
    return static_cast<uint64_t>(now) ^ (static_cast<uint64_t>(std::random_device{}()) << 32);
}

void ApplyStoredQuality() {
    const int level = Vrak::Keys::Get(Vrak::Keys::kQualityLevel);
    // Levels 0, 1 and 2 are applied; a stored -1 or 3 changes nothing here.
    if (level >= 0 && level <= 2) QualitySettings::SetQualityLevel(level);
}

}  // namespace tolvan::app
