/*
 * Checks how race settings reach the fields of a RaceManager, either from stored keys or from
 * values sent by a multiplayer peer. Session puts the manager and its DataLoader on one object.
 * The table cases fill Settings, call LoadRacePreferences and inspect the manager and the log. The
 * shared-preference tests call ShareRacePreferencesMultiplayer instead and step the world, because
 * those values take effect only after a delay.
 */
#include <gtest/gtest.h>

#include "RaceTestScene.h"
#include "support/TestWorld.h"

using namespace racetest;
using tolvan::testing::TestWorld;

namespace {

// The session's object with its loader, scene values untouched, the lent cars registered.
struct Session {
    // The templates are registered before the loader is used, since a car name without one loads
    // as an empty path. The two lambdas build nothing: these tests compare the path in playerCar
    // and do not look at a spawned car.
    explicit Session(TestWorld& world) {
        RegisterCarTemplates();
        World::RegisterTemplate("PlayerVehicles/Lent", [](SceneObject&) {});
        World::RegisterTemplate("PlayerVehicles/DefaultCar", [](SceneObject&) {});
        SceneObject& object = world.CreateObject("RaceManager");
        race = &object.AddComponent<RaceManager>();
        loader = &object.AddComponent<DataLoader>();
        // With a single entry here, the special event case can expect exactly PlayerVehicles/Lent.
        loader->CarNames = {"Lent"};
    }
    // Both pointers refer to components of an object in the world given to the constructor, so a
    // Session must not outlive that world.
    RaceManager* race;
    DataLoader* loader;
};

}  // namespace

struct LoadCase {
    const char* what;
    std::function<void()> store;
    std::function<void(const RaceManager&)> check;
    // Must not be null, as the test reads its first character; an empty string skips the log
    // check.
    const char* logLine;  // expected among the log lines, or empty
};

class LoadTable : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadTable, StoredKeysReplaceTheScenesValues) {
    const LoadCase& c = GetParam();
    TestWorld world;
    Session session(world);
    // Stored after the session is built and before the load, so the loader has to read the keys
    // during LoadRacePreferences itself.
    c.store();
    LogCapture log;
    session.loader->LoadRacePreferences();
    c.check(*session.race);
    if (*c.logLine) {
        EXPECT_TRUE(log.Contains(c.logLine)) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    HandOff, LoadTable,
    ::testing::Values(
        LoadCase{"nothing stored", [] {},
                 [](const RaceManager& r) {
                     // These are the baseline for the later cases: a value that is rejected has to
                     // leave Easy, Circuit, "You" and the forward direction as they are here.
                     EXPECT_EQ(r.playerCar, "PlayerVehicles/DefaultCar");
                     EXPECT_EQ(r.playerName, "You");
                     EXPECT_EQ(r.totalLaps, 3);
                     EXPECT_EQ(r.totalRacers, 4);
                     EXPECT_EQ(r.aiDifficulty, AiDifficulty::Easy);
                     EXPECT_EQ(r._raceType, RaceType::Circuit);
                     EXPECT_FALSE(r.isReverse);
                 },
                 "Loading Player Vehicle : HAS NO CAR"},
        LoadCase{"stored car",
                 [] { Settings::SetString("PlayerVehicle", "TestCar"); },
                 [](const RaceManager& r) { EXPECT_EQ(r.playerCar, kPlayerCar); },
                 "Loading Player Vehicle : TestCar"},
        LoadCase{"special event lends a car",
                 [] {
                     // A car is stored as well, to show that the special event takes precedence
                     // over it.
                     Settings::SetString("PlayerVehicle", "TestCar");
                     Settings::SetInt("SER", 1);
                 },
                 [](const RaceManager& r) { EXPECT_EQ(r.playerCar, "PlayerVehicles/Lent"); },
                 "Loading Player Vehicle : SPECIAL EVENT!"},
        LoadCase{"unknown car races no player car",
                 [] { Settings::SetString("PlayerVehicle", "NoSuchCar"); },
                 [](const RaceManager& r) { EXPECT_TRUE(r.playerCar.empty()); }, ""},
        LoadCase{"racers, laps, direction, difficulty and type",
                 [] {
                     // Opponents does not count the player, so 0 gives totalRacers 1, while a Laps
                     // value of 0 passes through the load unchanged.
                     Settings::SetInt("Opponents", 0);
                     Settings::SetInt("Laps", 0);
                     Settings::SetInt("Reverse", 1);
                     Settings::SetString("AiDifficulty", "Hard");
                     Settings::SetString("RaceType", "Drift");
                     Settings::SetString("PlayerName", "Maja");
                 },
                 [](const RaceManager& r) {
                     EXPECT_EQ(r.totalRacers, 1);
                     EXPECT_EQ(r.totalLaps, 0) << "raised to 1 only when spawning";
                     EXPECT_TRUE(r.isReverse);
                     EXPECT_EQ(r.aiDifficulty, AiDifficulty::Hard);
                     EXPECT_EQ(r._raceType, RaceType::Drift);
                     EXPECT_EQ(r.playerName, "Maja");
                 },
                 "Loading Race Type : Drift"},
        LoadCase{"names are matched exactly",
                 [] {
                     // Near misses: both names differ from a valid one only in case, and Reverse
                     // is 2 where only 1 turns it on in these tests. Easy and Circuit therefore
                     // remain.
                     Settings::SetString("AiDifficulty", "hard");
                     Settings::SetString("RaceType", "circuit");
                     Settings::SetInt("Reverse", 2);
                 },
                 [](const RaceManager& r) {
                     EXPECT_EQ(r.aiDifficulty, AiDifficulty::Easy);
                     EXPECT_EQ(r._raceType, RaceType::Circuit);
                     EXPECT_FALSE(r.isReverse);
                 },
                 ""},
        LoadCase{"an empty race type is reported", [] { Settings::SetString("RaceType", ""); },
                 [](const RaceManager& r) { EXPECT_EQ(r._raceType, RaceType::Circuit); }, "Race type was not loaded"},
        LoadCase{"an empty name keeps the scene's", [] { Settings::SetString("PlayerName", ""); },
                 [](const RaceManager& r) { EXPECT_EQ(r.playerName, "You"); }, ""}));

TEST(SharedRacePreferences, TheMastersValuesApplyTwoSecondsLaterAtMediumDifficulty) {
    TestWorld world;
    Session session(world);
    Settings::SetString("RaceType", "Circuit");
    // Starts at Hard so that Medium afterwards can only come from the shared values being applied.
    session.race->aiDifficulty = AiDifficulty::Hard;

    // The order is laps, race type, reverse flag. The method is called by name here, so the number
    // and types of the arguments must fit it.
    const Value args[] = {Value(2), Value(std::string("Elimination")), Value(1)};
    ASSERT_EQ(session.loader->CallMethod("ShareRacePreferencesMultiplayer", args), CallStatus::Called);
    // At 1.9 s nothing may have changed yet; the further 0.4 s brings the total to 2.3 s, past the
    // two-second delay.
    world.StepSeconds(1.9);
    EXPECT_EQ(session.race->totalLaps, 3);
    EXPECT_EQ(session.race->_raceType, RaceType::Circuit);
    world.StepSeconds(0.4);
    EXPECT_EQ(session.race->totalLaps, 2);
    EXPECT_TRUE(session.race->isReverse);
    EXPECT_EQ(session.race->aiDifficulty, AiDifficulty::Medium);
    EXPECT_EQ(session.race->_raceType, RaceType::Elimination);
    EXPECT_EQ(Settings::GetString("RaceType"), "Circuit") << "the joiner's own key is left alone";
}

TEST(SharedRacePreferences, ZeroOrHugeLapCountsFromAPeerAreKeptInRange) {
    // Pairs of lap count sent and lap count expected: 0 and -4 rise to 1, and 99999 drops to 1000.
    // This differs from the stored Laps key, whose 0 is kept on loading.
    for (auto [sent, laps] : {std::pair{0, 1}, std::pair{-4, 1}, std::pair{99999, 1000}}) {
        TestWorld world;
        Session session(world);
        session.loader->ShareRacePreferencesMultiplayer(sent, "", 0);
        // Capturing starts after the call, so the message has to come from the delayed step. The
        // empty race type is reported there and leaves Circuit in place.
        LogCapture log;
        world.StepSeconds(2.5);
        EXPECT_EQ(session.race->totalLaps, laps) << sent;
        EXPECT_TRUE(log.Contains("Race type was not loaded"));
        EXPECT_EQ(session.race->_raceType, RaceType::Circuit);
    }
}
