/*
 * Checks what a race makes of its settings: racer count, slots, laps, opponents, names, markers,
 * night objects, reward factors and the ghost car. Where stored keys matter, StoreHandOff runs
 * before BuildTrack, and the configure callback sets loadRacePreferences so that the manager loads
 * them. Spawning comes a frame later, so tests step the world once before they look at the cars.
 * Those that check loaded values alone do not need the frame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "platform/assets/Resources.h"
#include "platform/render/MeshRenderer.h"
#include "race/RacerPointer.h"
#include "support/TestWorld.h"
#include "RaceTestScene.h"
#include "world/RandomWeather.h"

using namespace racetest;
using tolvan::testing::TestWorld;

namespace {

// Call this before BuildTrack, since the loader has already filled values such as totalLaps when
// that returns. Extra keys, such as "PlayerName" or "Multiplayer", are stored in the same gap.
void StoreHandOff(int opponents, int laps, const char* raceType = "Circuit", const char* difficulty = "Easy") {
    Settings::SetString("PlayerVehicle", "TestCar");
    Settings::SetInt("Opponents", opponents);
    Settings::SetInt("Laps", laps);
    Settings::SetString("RaceType", raceType);
    Settings::SetString("AiDifficulty", difficulty);
}

// Slots count from 1, and 0 means the car stands within 1 cm of none of them.
int SlotOf(const TrackScene& scene, const SceneObject& car) {
    for (size_t i = 0; i < scene.slots.size(); ++i)
        if (glm::distance(scene.slots[i]->transform().position(), car.transform().position()) < 0.01f)
            return static_cast<int>(i) + 1;
    return 0;
}

// The template index a spawned opponent was made from, read from its object's name.
int TemplateIndexOf(const SceneObject& car) { return std::stoi(car.name().substr(std::string("Car").size())); }

}  // namespace

struct SpawnCase {
    int slots;
    int opponents;
    int racers;
    int playerSlot;
};

class SpawningTable : public ::testing::TestWithParam<SpawnCase> {};

TEST_P(SpawningTable, RacersAreCappedByTheGridAndThePlayerTakesTheLastSlotInUse) {
    const SpawnCase c = GetParam();
    TestWorld world;
    StoreHandOff(c.opponents, 3);
    auto scene = BuildTrack(world, c.slots, [](RaceManager& r) { r.loadRacePreferences = true; });
    world.StepFrame();

    EXPECT_EQ(scene.race->totalRacers, c.racers);
    EXPECT_EQ(scene.race->playerStartRank, c.playerSlot);
    EXPECT_EQ(static_cast<int>(scene.Racers().size()), c.racers);
    ASSERT_TRUE(scene.race->_PlayerCar);
    EXPECT_EQ(SlotOf(scene, *scene.race->_PlayerCar), c.playerSlot);
    // A set drops repeats, so two racers sharing a slot would make it smaller than the racer
    // count.
    std::set<int> used;
    for (Statistics* racer : scene.Racers()) used.insert(SlotOf(scene, racer->gameObject()));
    EXPECT_EQ(static_cast<int>(used.size()), c.racers) << "one racer per slot";
}

// Racers are the opponents plus the player, capped by the slots: 6 slots and 2 opponents give 3,
// and 3 slots with 5 opponents also give 3. The player's slot equals that count.
INSTANTIATE_TEST_SUITE_P(Grids, SpawningTable,
                         ::testing::Values(SpawnCase{6, 5, 6, 6}, SpawnCase{3, 5, 3, 3}, SpawnCase{6, 0, 1, 1},
                                           SpawnCase{6, 2, 3, 3}));

struct LapCase {
    const char* raceType;
    int opponents;
    int storedLaps;
    int racers;
    int laps;
};

class LapTable : public ::testing::TestWithParam<LapCase> {};

TEST_P(LapTable, LapsFollowTheRaceTypeAndStayWithinOneToAThousand) {
    const LapCase c = GetParam();
    TestWorld world;
    StoreHandOff(c.opponents, c.storedLaps, c.raceType);
    auto scene = BuildTrack(world, 6, [](RaceManager& r) { r.loadRacePreferences = true; });
    world.StepFrame();
    EXPECT_EQ(scene.race->totalRacers, c.racers);
    EXPECT_EQ(scene.race->totalLaps, c.laps);
}

// LapKnockout and Elimination need a rival, so 0 opponents still makes 2 racers. Stored laps are
// held to the range: 0 becomes 1 and 5000 becomes 1000, while 4 passes unchanged.
INSTANTIATE_TEST_SUITE_P(RaceTypes, LapTable,
                         ::testing::Values(LapCase{"LapKnockout", 3, 5, 4, 3},  // racers − 1, whatever "Laps" says
                                           LapCase{"LapKnockout", 0, 5, 2, 1},  // a lone racer gets a rival slot
                                           LapCase{"Elimination", 0, 2, 2, 2},
                                           LapCase{"Circuit", 3, 0, 4, 1},
                                           LapCase{"Circuit", 3, 5000, 4, 1000},
                                           LapCase{"Circuit", 3, 4, 4, 4}));

TEST(RaceSetup, TheLoaderSeesZeroLapsAndTheSpawnRaisesThemToOne) {
    TestWorld world;
    StoreHandOff(3, 0);
    auto scene = BuildTrack(world, 6, [](RaceManager& r) { r.loadRacePreferences = true; });
    // The loader keeps the stored 0 as it is; the lower limit takes effect in the first frame, so
    // code running in between can see 0.
    EXPECT_EQ(scene.race->totalLaps, 0);
    world.StepFrame();
    EXPECT_EQ(scene.race->totalLaps, 1);
}

TEST(RaceSetup, DuplicatedOpponentsComeFromTheirDifficultyBand) {
    struct Band {
        const char* difficulty;
        int first, last;
    };
    for (Band band : {Band{"Easy", 0, 4}, Band{"Medium", 5, 9}, Band{"Hard", 10, 14}}) {
        std::set<int> seen;
        // Twelve seeds with five opponents give 60 draws a band, enough to make a draw from
        // outside it likely to show and to see more than two templates.
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            TestWorld world(1.0f / 30.0f, seed);
            StoreHandOff(5, 3, "Circuit", band.difficulty);
            auto scene = BuildTrack(world, 6, [](RaceManager& r) {
                r.loadRacePreferences = true;
                r.allowDuplicateRacers = true;
            });
            world.StepFrame();
            for (Statistics* racer : scene.Racers())
                if (!racer->CompareTag("Player")) seen.insert(TemplateIndexOf(racer->gameObject()));
            EXPECT_EQ(scene.race->opponentCars.size(), 15u) << "duplicates keep the list";
        }
        // An empty set has no first element, so this stops the test before begin and rbegin are
        // read.
        ASSERT_FALSE(seen.empty());
        EXPECT_GE(*seen.begin(), band.first) << band.difficulty;
        EXPECT_LE(*seen.rbegin(), band.last) << band.difficulty;
        EXPECT_GT(seen.size(), 2u) << band.difficulty << ": the draw spreads over the band";
    }
}

TEST(RaceSetup, AListTooShortForTheBandRacesItsWholeListWithOneWarning) {
    TestWorld world;
    LogCapture log;
    StoreHandOff(5, 3, "Circuit", "Hard");
    auto scene = BuildTrack(world, 6, [](RaceManager& r) {
        r.loadRacePreferences = true;
        // The Hard band begins at index 10, so three templates leave it empty and the whole list
        // is used instead.
        r.opponentCars = OpponentPaths(3);
    });
    world.StepFrame();
    EXPECT_TRUE(scene.race->allowDuplicateRacers) << "fewer templates than opponents";
    EXPECT_EQ(scene.Racers().size(), 6u);
    for (Statistics* racer : scene.Racers())
        if (!racer->CompareTag("Player")) {
            EXPECT_LT(TemplateIndexOf(racer->gameObject()), 3);
        }
    // Five opponents are drawn, but the warning must not repeat for each.
    EXPECT_EQ(log.Count("opponent cars for the Hard band"), 1);
}

TEST(RaceSetup, InOrderTheFirstTemplatesRaceFromTheFirstSlot) {
    TestWorld world;
    StoreHandOff(5, 3);
    auto scene = BuildTrack(world, 6, [](RaceManager& r) {
        r.loadRacePreferences = true;
        r._aiSpawnType = AISpawnType::Order;
        r.opponentCars = OpponentPaths(6);
    });
    world.StepFrame();
    for (Statistics* racer : scene.Racers()) {
        if (racer->CompareTag("Player")) continue;
        EXPECT_EQ(TemplateIndexOf(racer->gameObject()) + 1, SlotOf(scene, racer->gameObject()));
    }
    // Without duplicates a used template leaves the list: five of six are taken and the one at
    // index 5 remains.
    EXPECT_EQ(scene.race->opponentCars, std::vector<std::string>{OpponentPath(5)});
}

TEST(RaceSetup, RacersAreNamedWithoutTheCopySuffix) {
    TestWorld world;
    StoreHandOff(5, 3);
    Settings::SetString("PlayerName", "Maja");
    auto scene = BuildTrack(world, 6, [](RaceManager& r) {
        r.loadRacePreferences = true;
        r.opponentNamesList = {"Ann", "Bo", "Cy", "Di", "Ed"};
    });
    world.StepFrame();

    std::set<std::string> names;
    for (Statistics* racer : scene.Racers()) {
        EXPECT_EQ(racer->gameObject().name().find("(Clone)"), std::string::npos) << racer->gameObject().name();
        names.insert(racer->racerDetails.racerName);
    }
    // Compared as a set, because the test does not fix which opponent gets which name.
    EXPECT_EQ(names, (std::set<std::string>{"Maja", "Ann", "Bo", "Cy", "Di", "Ed"}));
    EXPECT_EQ(scene.Player()->racerDetails.racerName, "Maja");
    EXPECT_TRUE(scene.race->opponentNamesList.empty()) << "each name is given out once";
}

// Names come from the text resource "RacerNames" under a fixture folder.
class RacerNamesFile : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Resources::Root();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = std::filesystem::temp_directory_path() / ("racer-names-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        Resources::SetRoot(dir_);
    }
    void TearDown() override {
        // The root is put back before the folder goes, so it does not point at a removed folder.
        Resources::SetRoot(saved_);
        std::filesystem::remove_all(dir_);
    }
    // Binary mode keeps the line ends exactly as given on any platform. The temporary stream
    // closes at the end of the statement, so the text is written out before it is loaded.
    void WriteNames(const std::string& text) { std::ofstream(dir_ / "RacerNames.txt", std::ios::binary) << text; }

    std::filesystem::path saved_, dir_;
};

TEST_F(RacerNamesFile, EveryLineIsANameInOrderWithoutItsCarriageReturn) {
    WriteNames("Ann\r\nBo\n\nCy");
    TestWorld world;
    auto scene = BuildTrack(world, 1);
    scene.race->LoadRacerNames();
    // The blank line stays in the list as an empty name, while the carriage return after "Ann" is
    // dropped.
    EXPECT_EQ(scene.race->opponentNamesList, (std::vector<std::string>{"Ann", "Bo", "", "Cy"}));
}

TEST_F(RacerNamesFile, AShortListIsDealtOutAgainSoEveryOpponentHasAName) {
    WriteNames("Ann\nBo");
    TestWorld world;
    StoreHandOff(5, 3);
    auto scene = BuildTrack(world, 6, [](RaceManager& r) { r.loadRacePreferences = true; });
    world.StepFrame();
    for (Statistics* racer : scene.Racers()) {
        if (racer->CompareTag("Player")) continue;
        const auto& name = racer->racerDetails.racerName;
        // Two names for five opponents, so names repeat; what counts is that no opponent is left
        // without one.
        EXPECT_TRUE(name == "Ann" || name == "Bo") << name;
    }
}

TEST_F(RacerNamesFile, WithoutTheListOpponentsAreNumberedAndTheGapIsLoggedOnce) {
    TestWorld world;
    LogCapture log;
    StoreHandOff(2, 3);
    auto scene = BuildTrack(world, 6, [](RaceManager& r) { r.loadRacePreferences = true; });
    world.StepFrame();
    std::set<std::string> names;
    for (Statistics* racer : scene.Racers())
        if (!racer->CompareTag("Player")) names.insert(racer->racerDetails.racerName);
    EXPECT_EQ(names, (std::set<std::string>{"Racer 1", "Racer 2"}));
    EXPECT_EQ(log.Count("Names not found! Please add a .txt file named 'RacerNames'"), 1);
}

TEST(RaceSetup, MarkersAreAimedAtTheirRacers) {
    // Registered before the track is built, so the path is known when the race spawns its markers.
    World::RegisterTemplate("Markers/Pointer", [](SceneObject& root) { root.AddComponent<RacerPointer>(); });
    TestWorld world;
    StoreHandOff(2, 3);
    auto scene = BuildTrack(world, 6, [](RaceManager& r) {
        r.loadRacePreferences = true;
        r.playerPointer = "Markers/Pointer";
        r.opponentPointer = "Markers/Pointer";
    });
    world.StepFrame();
    std::set<const SceneObject*> aimed;
    for (RacerPointer* pointer : FindObjectsOfType<RacerPointer>()) aimed.insert(pointer->target.get());
    std::set<const SceneObject*> racers;
    for (Statistics* racer : scene.Racers()) racers.insert(&racer->gameObject());
    // Equal sets mean that no racer lacks a marker and no marker has an empty or foreign target; a
    // null target would add an extra element.
    EXPECT_EQ(aimed, racers);
}

TEST(RaceSetup, ANightRaceSwitchesOnOneNightObjectAndADayRaceNone) {
    // State 2 is night in this test and 0 is day.
    for (int state : {0, 2}) {
        TestWorld world;
        StoreHandOff(1, 3);
        std::vector<SceneObject*> lamps;
        auto scene = BuildTrack(world, 6, [&](RaceManager& r) {
            r.loadRacePreferences = true;
            auto& weather = world.Spawn<RandomWeather>("Weather");
            weather.State = state;
            r.Weather = weather;
            for (int i = 0; i < 3; ++i) {
                SceneObject& lamp = world.CreateObject("Lamp" + std::to_string(i));
                // Lamps start switched off, so one that is on afterwards was switched on by the
                // race.
                lamp.SetActive(false);
                lamps.push_back(&lamp);
                r.RandomElements.emplace_back(&lamp);
            }
        });
        world.StepFrame();
        int on = 0;
        for (SceneObject* lamp : lamps) on += lamp->activeSelf() ? 1 : 0;
        EXPECT_EQ(on, state == 2 ? 1 : 0) << "weather state " << state;
    }
}

TEST(RaceSetup, ANightObjectIndexFromOutsideTheListIsIgnored) {
    TestWorld world;
    LogCapture log;
    auto scene = BuildTrack(world, 1);
    // One index past the end and one below zero; both are skipped with a log line.
    scene.race->EnableRandomObjects(4);
    scene.race->EnableRandomObjects(-1);
    EXPECT_EQ(log.Count("No night object"), 2);
}

TEST(RaceSetup, DifficultyScalesRewardsAndDriftTargets) {
    struct Case {
        const char* difficulty;
        int multiplayer, ser;
        int difMul, serMul;
        float gold;
    };
    // Offline, gold is 30000 times the difficulty factor, so 90000 at Hard. The multiplayer case
    // has a factor of 3 even at Easy, keeps the SER factor at 1 and has a gold target of 10000. No
    // frame is stepped, as these values are set while the track is built.
    for (Case c : {Case{"Hard", 0, 0, 3, 1, 90000}, Case{"Easy", 0, 1, 1, 2, 30000}, Case{"Easy", 1, 1, 3, 1, 10000}}) {
        TestWorld world;
        StoreHandOff(3, 3, "Circuit", c.difficulty);
        Settings::SetInt("Multiplayer", c.multiplayer);
        Settings::SetInt("SER", c.ser);
        auto scene = BuildTrack(world, 6, [](RaceManager& r) { r.loadRacePreferences = true; });
        EXPECT_EQ(scene.race->DifMul, c.difMul) << c.difficulty;
        EXPECT_EQ(scene.race->SERmul, c.serMul) << c.difficulty;
        EXPECT_FLOAT_EQ(scene.race->goldDriftPoints, c.gold) << c.difficulty;
        EXPECT_FLOAT_EQ(scene.race->bronzeDriftPoints, c.gold / 10) << c.difficulty;
    }
}

TEST(RaceSetup, TheRacerCountRule) {
    // The result is the smaller of the two counts, but at least 1 while there is a slot; with 0
    // slots it is 0.
    EXPECT_EQ(RaceManager::SetValue(6, 3), 3);
    EXPECT_EQ(RaceManager::SetValue(4, 6), 4);
    EXPECT_EQ(RaceManager::SetValue(0, 6), 1);
    EXPECT_EQ(RaceManager::SetValue(4, 0), 0) << "a track without a grid slot races nobody";
    EXPECT_EQ(RaceManager::ReplaceString("Car(Clone)(Clone)", "(Clone)"), "Car");
}

TEST(RaceSetup, AGhostIsASeeThroughCopyOutOfTheRace) {
    TestWorld world;
    auto scene = BuildTrack(world, 1);
    SceneObject& racer = world.CreateObject("Rival");
    // Tagged as the player, so that "Untagged" on the ghost shows the tag was reset on the copy.
    racer.SetTag("Player");
    racer.AddComponent<Statistics>();
    auto& body = racer.CreateChild("Body").AddComponent<MeshRenderer>();
    auto paint = std::make_shared<Material>("Standard");
    paint->SetColor(Color(1, 0, 0, 1));
    // Both entries share one material, which the racer keeps using. The ghost has to have its own
    // copies, or fading it to 0.3 would fade the racer too.
    body.sharedMaterials = {paint, paint};

    scene.race->CreateGhostVehicle(racer);
    world.StepFrame();
    SceneObject& ghost = *scene.race->activeGhostCar;
    EXPECT_EQ(ghost.name(), "Ghost");
    EXPECT_EQ(ghost.tag(), "Untagged");
    EXPECT_EQ(ghost.layer(), racer.layer()) << "only the parts below the root leave the collisions";
    const int ignore = Layers::NameToLayer("IgnoreCollision");
    for (SceneObject* part : ghost.Descendants(true)) EXPECT_EQ(part->layer(), ignore);
    // The copy brings a Statistics component along, so it has to be marked as finished.
    EXPECT_TRUE(ghost.GetComponent<Statistics>()->finishedRace);
    for (const auto& material : ghost.GetComponentInChildren<MeshRenderer>()->sharedMaterials) {
        EXPECT_EQ(material->shader, "Transparent/Diffuse");
        EXPECT_FLOAT_EQ(material->color().a, 0.3f);
    }
    EXPECT_EQ(paint->shader, "Standard") << "the racer keeps its own look";
    EXPECT_FLOAT_EQ(paint->color().a, 1);

    scene.race->CreateGhostVehicle(racer);
    // The frame lets the removal of the first ghost take effect before the count.
    world.StepFrame();
    int ghosts = 0;
    for (Statistics* s : FindObjectsOfType<Statistics>()) ghosts += s->gameObject().name() == "Ghost" ? 1 : 0;
    EXPECT_EQ(ghosts, 1) << "a new ghost replaces the last";
}
