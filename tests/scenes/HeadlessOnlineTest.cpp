// The headless run online: which rooms it joins, and how it ends when the race is gone.
#include <gtest/gtest.h>

#include "common/Keys.h"
#include "online/ConnectAndJoinRace.h"
#include "platform/assets/Resources.h"
#include "platform/net/Network.h"
#include "scenes/HeadlessRace.h"
#include "platform/net/NetworkTransformSync.h"
#include "race/RaceManager.h"
#include "race/RacerName.h"
#include "scenes/PlayerCarTemplates.h"
#include "scenes/SceneCatalog.h"
#include "support/TestWorld.h"

using namespace tolvan;

namespace {

struct RoomCase {
    const char* name;
    std::vector<RoomInfo> rooms;
    std::string joined;  // empty: it makes a room
};

class JoinerRooms : public ::testing::TestWithParam<RoomCase> {};

TEST_P(JoinerRooms, JoinsOnlyAnOpenRoomOfTheChosenTrack) {
    EXPECT_EQ(ConnectAndJoinRace::FirstRoomToJoin(GetParam().rooms, "Ovalis"), GetParam().joined) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Lobby, JoinerRooms,
    ::testing::Values(
        RoomCase{"NoRooms", {}, ""},
        RoomCase{"OnlyOtherTracks",
                 {{"FreeRoaming | Bob", 1, 4, true, true}, {"Dunes | Circuit | 3 laps | Ann", 1, 4, true, true}}, ""},
        RoomCase{"ATrackWhoseNameStartsTheSame", {{"Ovalis2 | Circuit | 3 laps | Ann", 1, 4, true, true}}, ""},
        RoomCase{"FirstOpenRoomOfTheTrack",
                 {{"Dunes | Circuit | 3 laps | Ann", 1, 4, true, true},
                  {"Ovalis | Drift | 2 laps | Bob", 2, 4, true, true},
                  {"Ovalis | Circuit | 3 laps | Cy", 1, 4, true, true}},
                 "Ovalis | Drift | 2 laps | Bob"},
        RoomCase{"ClosedHiddenAndFullRoomsAreSkipped",
                 {{"Ovalis | Circuit | 3 laps | Ann", 1, 4, false, true},
                  {"Ovalis | Circuit | 3 laps | Bob", 1, 4, true, false},
                  {"Ovalis | Circuit | 3 laps | Cy", 4, 4, true, true},
                  {"Ovalis", 1, 4, true, true}},
                 "Ovalis"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every shipped car may be raced online and is moved by its owner's motion there; every
// track dresses the other players' cars with name tags.
TEST(ShippedOnlineData, CarsAreNetworkTemplatesWithMotionSyncAndTracksHaveNameTags) {
    Resources::Initialise();
    scenes::RegisterAll();
    tolvan::testing::TestWorld world;
    const auto cars = scenes::RegisterPlayerCarTemplates();
    ASSERT_FALSE(cars.empty());
    for (const std::string& car : cars) {
        const std::string path = "PlayerVehicles/" + car;
        EXPECT_TRUE(NetClient::IsNetworkTemplate(path)) << path;
        SceneObject* copy = world.Instantiate(path, Vector3::zero, Identity());
        ASSERT_NE(copy, nullptr) << path;
        EXPECT_NE(copy->GetComponent<NetworkTransformSync>(), nullptr) << path;
    }
    for (const std::string& track : scenes::TrackScenes()) {
        world.LoadSceneNow(track);
        auto* race = world.FindObjectOfType<Vrak::RaceManager>();
        ASSERT_NE(race, nullptr) << track;
        SceneObject* tag = race->racerName.empty() ? nullptr : world.Instantiate(race->racerName);
        ASSERT_NE(tag, nullptr) << track << " has no name tag template";
        auto* name = tag->GetComponent<Vrak::RacerName>();
        ASSERT_NE(name, nullptr) << track;
        EXPECT_TRUE(name->racerName) << track << ": the tag has no text to show the name";
    }
}

TEST(HeadlessOnline, EndsAtOnceWithoutAReachableRoomServer) {
    Resources::Initialise();
    scenes::RegisterAll();
    tolvan::testing::TestWorld world(1.0f / 60.0f);
    Network::SetServerAddress("not-an-address");
    scenes::RaceOptions options;
    options.track = "Ovalis";
    options.online = true;
    const scenes::RaceResult result = scenes::RunRace(world, options);
    Network::SetServerAddress("");
    EXPECT_FALSE(result.ended());
    EXPECT_LT(result.seconds, 1.0);
}

// With no car to race (the stored car is gone), the race gives up after its join check:
// the run ends then, not at its time limit.
TEST(HeadlessOnline, ARaceThatLostItsCarEndsSoonAfterTheJoinCheck) {
    Resources::Initialise();
    scenes::RegisterAll();
    tolvan::testing::TestWorld world(1.0f / 30.0f);
    Settings::SetString(Vrak::Keys::kPlayerVehicle.name, "NoSuchCar");
    scenes::RaceOptions options;
    options.track = "Ovalis";
    options.online = true;
    options.frameTime = 1.0f / 30.0f;
    options.maxSeconds = 40;  // a run that idles on fails here, not half an hour later
    const scenes::RaceResult result = scenes::RunRace(world, options);
    EXPECT_FALSE(result.ended());
    EXPECT_LT(result.seconds, 15.0);
}

}  // namespace
