// Every shipped track scene, forward and reverse, offline and online, holds what a race
// needs. Rows are the scenes as a player loads them; columns are the checks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/Keys.h"
#include "garage/TextureOffSet.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "race/AutoRespawn.h"
#include "race/CameraManager.h"
#include "race/CinematicCamera.h"
#include "race/DataLoader.h"
#include "race/OrbitAroundCamera.h"
#include "race/MinimapFollowTarget.h"
#include "race/RaceManager.h"
#include "race/RacerPointer.h"
#include "race/RaceUI.h"
#include "race/ReplayManager.h"
#include "race/SoundManager.h"
#include "race/Statistics.h"
#include "race/WaypointArrow.h"
#include "scenes/RaceHud.h"
#include "scenes/SceneCatalog.h"
#include "support/TestWorld.h"

using namespace tolvan;
using namespace Vrak;

namespace {

// One line of the test matrix. The order of its fields matters, because Rows() fills it by
// position: track, then reverse, then online.
struct Row {
    std::string track;
    bool reverse = false;
    bool online = false;
    // Track "X" with reverse set and online unset gives "X reverse offline", the text that names
    // the row in a failure's trace.
    std::string label() const {
        return track + (reverse ? " reverse" : " forward") + (online ? " online" : " offline");
    }
};

// A scene loaded as the game loads it, stepped past its first frames.
struct Loaded {
    // Steps are a fixed 1/60 s, so the three frames of the constructor are 0.05 s of game time.
    tolvan::testing::TestWorld world{1.0f / 60.0f};
    // Built after the world but before the constructor body loads the scene, so messages from the
    // load itself are caught as well.
    LogCapture log;
    // Not owned. Taken from the singleton once the frames have run, and it can be null, which is
    // why the checks assert on it before following it.
    RaceManager* race = nullptr;

    explicit Loaded(const Row& row) {
        // The keys and the setting are written before LoadSceneNow, so code that runs during the
        // load or in the first frames already sees this row's mode.
        Keys::Set(Keys::kReverse, row.reverse ? 1 : 0);
        Keys::Set(Keys::kMultiplayer, row.online ? 1 : 0);
        Settings::SetInt("ArrowHelper", 1);  // else the arrow helper removes itself from the car
        world.LoadSceneNow(row.track);
        world.StepFrames(3);
        race = RaceManager::instance.get();
    }
    // Runs before the members are destroyed, so the world is torn down with the multiplayer key
    // already at 0. The reverse key keeps its value until the next Loaded writes it.
    ~Loaded() { Keys::Set(Keys::kMultiplayer, 0); }
};

// Runs `look` on a fresh copy of the player's car template before its first frame, then
// removes the copy so it races nowhere.
void WithPlayerTemplateCopy(tolvan::testing::TestWorld& world, const std::function<void(SceneObject&)>& look) {
    SceneObject* car = world.Instantiate("PlayerVehicles/DefaultCar");
    ASSERT_NE(car, nullptr);
    // A fatal assertion inside `look` returns from `look` alone, so the copy is still destroyed
    // afterwards.
    look(*car);
    world.Destroy(*car);
    // The columns of a row share one world, and a later one compares the number of Statistics
    // objects with totalRacers. The frame passes here so that the copy is gone before that count.
    world.StepFrame();
}

// One column, with the modes it applies to. The checks of a row run in table order on the same
// Loaded, so a check has to leave the world as it found it.
struct Check {
    const char* what;
    bool offline, online;
    // Returns void because gtest's ASSERT macros need that. A failed ASSERT ends this one check,
    // and the next column still runs.
    std::function<void(const Row&, Loaded&)> run;
};

// The columns. A requirement of every track scene goes here, and every row runs it.
const std::vector<Check> kChecks = {
    {"the sound service has its clips and sources", true, true,
     [](const Row&, Loaded& s) {
         SoundManager* sound = SoundManager::instance.get();
         ASSERT_NE(sound, nullptr);
         EXPECT_TRUE(sound->audioSource);
         const auto& d = sound->defaultSounds;
         for (const auto& clip : {d.countdownSound, d.startRaceSound, d.checkpointSound, d.speedTrapSound}) {
             ASSERT_NE(clip, nullptr);
             EXPECT_GT(clip->length(), 0);
         }
         // Asserted first, since the loop below would accept an empty or short list without
         // complaint.
         ASSERT_GE(sound->additionalGameSounds.size(), 4u);
         for (const auto& clip : sound->additionalGameSounds) {
             ASSERT_NE(clip, nullptr);
             EXPECT_GT(clip->length(), 0);
         }
         EXPECT_FALSE(s.log.Contains("has no extra sound"));
     }},
    {"the camera manager has its three rigs", true, true,
     [](const Row&, Loaded&) {
         CameraManager* cameras = CameraManager::instance.get();
         ASSERT_NE(cameras, nullptr);
         ASSERT_TRUE(cameras->startingGridCamera && cameras->playerCamera && cameras->cinematicCamera);
         EXPECT_EQ(cameras->cameraList.size(), 3u);
         // The search includes inactive objects, because two of the three rigs are expected to be
         // switched off at this moment.
         for (const auto& rig : cameras->cameraList) EXPECT_NE(rig->GetComponentInChildren<Camera>(true), nullptr) << rig->name();
         EXPECT_NE(cameras->startingGridCamera->GetComponent<OrbitAroundCamera>(), nullptr);
         auto* cinematic = cameras->cinematicCamera->GetComponent<CinematicCamera>();
         ASSERT_NE(cinematic, nullptr);
         EXPECT_GE(cinematic->cameraPositions.size(), 4u);
         ASSERT_TRUE(cameras->audioListener);
         // Each active rig adds 1: states off, on, off sum to 1. Two rigs left on give 2 and none
         // gives 0, and both fail.
         int shown = 0;
         for (const auto& rig : cameras->cameraList) shown += rig->activeSelf();
         EXPECT_EQ(shown, 1) << "one rig at a time";
     }},
    {"the replay manager is on the session with its button", true, true,
     [](const Row&, Loaded& s) {
         ASSERT_NE(s.race, nullptr);
         auto* replay = s.race->GetComponent<ReplayManager>();
         ASSERT_NE(replay, nullptr);
         // The singleton must be the very component on the race object, so a second manager
         // elsewhere in the scene that took the instance would fail here.
         EXPECT_EQ(ReplayManager::instance.get(), replay);
         ASSERT_FALSE(replay->ReplayButtons.empty());
         EXPECT_TRUE(replay->ReplayButtons.front());
     }},
    {"the player car template carries the arrow helper and respawn", true, true,
     [](const Row&, Loaded& s) {
         // Reads the template and not _PlayerCar, so this column can run online too, where the
         // columns that use the spawned player car are switched off.
         WithPlayerTemplateCopy(s.world, [](SceneObject& car) {
             EXPECT_NE(car.GetComponent<WaypointArrow>(), nullptr);
             EXPECT_NE(car.GetComponent<AutoRespawn>(), nullptr);
         });
     }},
    {"the spawned cars respawn and the arrow reaches the HUD", true, false,
     [](const Row&, Loaded& s) {
         ASSERT_NE(s.race, nullptr);
         ASSERT_TRUE(s.race->_PlayerCar);
         auto* arrow = s.race->_PlayerCar->GetComponent<WaypointArrow>();
         ASSERT_NE(arrow, nullptr);
         ASSERT_NE(RaceUI::instance.get(), nullptr);
         EXPECT_EQ(arrow->waypointArrow, RaceUI::instance->WaypointArrow);
         // Counted as well as inspected: a car that never spawned has no component to fail on, and
         // shows up only as a total below totalRacers.
         int racers = 0;
         for (Statistics* racer : s.world.FindObjectsOfType<Statistics>()) {
             ++racers;
             EXPECT_NE(racer->GetComponent<AutoRespawn>(), nullptr) << racer->name();
         }
         EXPECT_EQ(racers, s.race->totalRacers);
     }},
    {"the lent cars and the direction arrows are set", true, true,
     [](const Row&, Loaded& s) {
         ASSERT_NE(s.race, nullptr);
         auto* loader = s.race->GetComponent<DataLoader>();
         ASSERT_NE(loader, nullptr);
         EXPECT_EQ(loader->CarNames.size(), 6u);
         // Folder and name are joined as they stand, with no separator added, so ResourceFolder
         // has to end with its own slash.
         for (const std::string& car : loader->CarNames)
             EXPECT_TRUE(World::HasTemplate(loader->ResourceFolder + car)) << car;
         EXPECT_TRUE(loader->ArrowAnimation);
     }},
    {"the grid rig sits on the player's car", true, false,
     [](const Row&, Loaded& s) {
         ASSERT_TRUE(s.race && s.race->_PlayerCar);
         auto* orbit = CameraManager::instance->startingGridCamera.get();
         EXPECT_LT(Distance(orbit->transform().position(), s.race->_PlayerCar->transform().position()), 0.5f);
     }},
    {"the map pointers are drawn by the minimap camera only", true, false,
     [](const Row&, Loaded& s) {
         ASSERT_TRUE(s.race && s.race->MiniMapCam);
         const auto pointers = s.world.FindObjectsOfType<RacerPointer>();
         EXPECT_EQ(static_cast<int>(pointers.size()), s.race->totalRacers);
         for (RacerPointer* pointer : pointers) EXPECT_EQ(pointer->gameObject().layer(), scenes::kMinimapLayer);
         const Camera* map = s.race->MiniMapCam->GetComponent<Camera>();
         ASSERT_NE(map, nullptr);
         // Compares two booleans, so it works both ways: the minimap camera must draw the layer,
         // and any other camera, inactive ones included, must not.
         for (Camera* camera : s.world.FindObjectsOfType<Camera>(true))
             EXPECT_EQ(camera->RendersLayer(scenes::kMinimapLayer), camera == map) << camera->name();
     }},
};

// Each track yields four rows in this order: offline forward, offline reverse, online forward,
// online reverse. Two tracks would give eight rows.
std::vector<Row> Rows() {
    std::vector<Row> rows;
    for (const std::string& track : scenes::TrackScenes())
        for (bool online : {false, true})
            for (bool reverse : {false, true}) rows.push_back({track, reverse, online});
    return rows;
}

class ShippedTracks : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Resources::Initialise();
        scenes::RegisterAll();
    }
};

TEST_F(ShippedTracks, EverySceneHoldsWhatARaceNeeds) {
    // Called in the test body because the scene list is filled by RegisterAll in SetUp.
    const auto rows = Rows();
    // With no rows the loop would not run once and the test would pass having checked nothing.
    ASSERT_FALSE(rows.empty()) << "no track scenes were registered";
    for (const Row& row : rows) {
        // A new world for each row, destroyed at the end of the pass, so nothing spawned in one
        // row is still there in the next.
        Loaded scene(row);
        for (const Check& check : kChecks) {
            // The row's mode picks the flag to read: an online row skips a column marked true,
            // false, and an offline row runs it.
            if (row.online ? !check.online : !check.offline) continue;
            SCOPED_TRACE(row.label() + ": " + check.what);
            check.run(row, scene);
        }
    }
}

}  // namespace
