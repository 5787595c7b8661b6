/*
 * Checks how command-line arguments become launch options, how the world seed is chosen from them,
 * and how a stored quality level is applied. The command-line tests go through Parse, which
 * gathers the status, the options and the error text of one run, so a test can tell a refusal from
 * an accepted line. The quality test works on process-wide settings instead and resets the quality
 * level at its end.
 */
#include "app/LaunchOptions.h"
#include "platform/render/QualitySettings.h"
#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace tolvan::app {
namespace {

// An empty status means the arguments were accepted; a refused value gives status 2 and a text in
// errors.
struct Parsed {
    std::optional<int> status;
    LaunchOptions options;
    std::string errors;
};

Parsed Parse(std::vector<const char*> args) {
    // The program's name takes the place of argv[0], so the tests list only the real arguments.
    args.insert(args.begin(), "tolvan");
    Parsed p;
    std::ostringstream out, err;
    p.status = ParseCommandLine(static_cast<int>(args.size()), args.data(), p.options, out, err);
    p.errors = err.str();
    return p;
}

// Values that would hang a run, overflow a frame count or silently do nothing are refused
// with a message naming the option.
TEST(CommandLine, RefusesTimesAndCountsOutsideTheirRange) {
    // Each row ends with the option under test and its value. Some values aim at one kind of
    // mistake: nan compares false with every bound, so a plain "below or above" check lets it
    // through; 18446744073709551616 is 2^64, one more than a 64-bit seed holds; 4294967297 is 2^32
    // + 1, which cut to 32 bits would pass as 1 lap.
    const std::vector<std::vector<const char*>> refused = {
        {"--race", "--frame-time", "1e-9"},
        {"--race", "--frame-time", "nan"},
        {"--race", "--frame-time", "-nan"},
        {"--race", "--frame-time", "inf"},
        {"--race", "--frame-time", "1e300"},
        {"--race", "--frame-time", "0"},
        {"--race", "--frame-time", "-0.016"},
        {"--race", "--frame-time", "2"},
        {"--race", "--frame-time", "fast"},
        {"--headless", "--seconds", "nan"},
        {"--headless", "--seconds", "inf"},
        {"--headless", "--seconds", "-1"},
        {"--headless", "--seconds", "1e300"},
        {"--headless", "--frames", "-5"},
        {"--headless", "--frames", "99999999999999999999"},
        {"--headless", "--frames", "1e12"},
        {"--seed", "-1"},
        {"--seed", "18446744073709551616"},
        {"--seed", "1.5"},
        {"--seed", "0x10"},
        {"--race", "--laps", "0"},
        {"--race", "--laps", "4294967297"},
        {"--race", "--laps", "nan"},
        {"--race", "--opponents", "-1"},
        {"--race", "--opponents", "100"},
    };
    for (const auto& args : refused) {
        const std::string option = args[args.size() - 2];
        SCOPED_TRACE(option + " " + args.back());
        Parsed p = Parse(args);
        // An assertion, because the next line reads the optional and must not do so when it is
        // empty.
        ASSERT_TRUE(p.status);
        EXPECT_EQ(*p.status, 2);
        EXPECT_NE(p.errors.find(option), std::string::npos) << p.errors;
    }
}

TEST(CommandLine, AcceptsTheEdgesOfEachRange) {
    Parsed p = Parse({"--race", "--frame-time", "0.0001", "--seconds", "1000000", "--seed", "18446744073709551615",
                      "--laps", "1000", "--opponents", "0"});
    ASSERT_FALSE(p.status) << p.errors;
    EXPECT_EQ(p.options.frameTime, 1e-4);
    // One --frame-time reaches both the general options and the race options; the latter is
    // compared as a float, since 1e-4 and 1e-4f are different values.
    EXPECT_EQ(p.options.raceOptions.frameTime, 1e-4f);
    EXPECT_EQ(p.options.raceOptions.maxSeconds, 1e6);
    // The largest 64-bit seed has to arrive exactly; a detour through double would round it to
    // 2^64.
    EXPECT_EQ(p.options.seed, UINT64_MAX);
    EXPECT_EQ(p.options.raceOptions.laps, 1000);
    EXPECT_EQ(p.options.raceOptions.opponents, 0);

    p = Parse({"--headless", "--frame-time", "1", "--frames", "0", "--seed", "0"});
    ASSERT_FALSE(p.status) << p.errors;
    EXPECT_EQ(p.options.frames, 0);
    EXPECT_EQ(p.options.seed, 0u);
}

// Runs without a window repeat from a fixed seed; a window without --seed deals a new race.
TEST(CommandLine, TheWorldSeedIsFixedWithoutAWindowAndFromTheClockWithOne) {
    EXPECT_EQ(WorldSeed(Parse({"--headless"}).options), kHeadlessSeed);
    // A race counts as a run without a window even when --headless is not given.
    EXPECT_EQ(WorldSeed(Parse({"--race"}).options), kHeadlessSeed);
    EXPECT_EQ(WorldSeed(Parse({"--seed", "42"}).options), 42u);
    EXPECT_EQ(WorldSeed(Parse({"--headless", "--seed", "42"}).options), 42u);
    const LaunchOptions windowed = Parse({}).options;
    // The same options are used twice, so the difference has to come from outside them.
    const uint64_t a = WorldSeed(windowed), b = WorldSeed(windowed);
    EXPECT_NE(a, b) << "two launches in a window are two different races";
    EXPECT_NE(a, kHeadlessSeed);
}

}  // namespace
}  // namespace tolvan::app

TEST(StoredQuality, TheLevelChosenLastTimeHoldsFromTheStart) {
    tolvan::Settings::Install(tolvan::SettingsStore::InMemory());
    // Starts from a level other than the stored one, so the 2 read back can only have come from
    // the settings.
    tolvan::QualitySettings::SetQualityLevel(1);
    tolvan::Settings::SetInt("QualityLevel", 2);
    tolvan::app::ApplyStoredQuality();
    EXPECT_EQ(tolvan::QualitySettings::GetQualityLevel(), 2);
    tolvan::Settings::SetInt("QualityLevel", 7);  // not one the options screen offers
    tolvan::app::ApplyStoredQuality();
    EXPECT_EQ(tolvan::QualitySettings::GetQualityLevel(), 2);
    // The level is shared by the whole process and would otherwise carry over into later tests.
    tolvan::QualitySettings::Reset();
}
