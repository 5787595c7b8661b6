// The race-room transit "JumpToRoom" as shipped, against a room server on loopback: the
// room it joins or makes, the one load once joined, the car on show, and the way back to
// the menu without a server; and the quick join in every track.
#include <gtest/gtest.h>

#include "common/Keys.h"
#include "online/ConnectAndJoinRace.h"
#include "online/JumpToRoom.h"
#include "platform/NetTestSupport.h"
#include "platform/assets/Resources.h"
#include "platform/input/Input.h"
#include "platform/net/Reachability.h"
#include "platform/net/NetworkView.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "scenes/RaceRoomTransit.h"
#include "scenes/SceneCatalog.h"

using namespace tolvan;
using tolvan::testing::NetTest;

namespace {

// A race scene that counts how often it was built.
int probeLoads = 0;
const std::string kProbe = "Probe1";

class Transit : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        Log::SetQuiet(true);
        Resources::Initialise();
        scenes::RegisterAll();
        if (!World::HasScene(kProbe)) World::RegisterScene(kProbe, [](World&, Scene&) { ++probeLoads; });
        probeLoads = 0;
    }
    void TearDown() override {
        Network::SetServerAddress("");
        NetTest::TearDown();
        Log::SetQuiet(false);
    }
    // The transit's world, made after the other players' (each world starts the shared
    // store afresh), with the keys a car meet stores before it sends the player here.
    Client& OpenTransit(const std::string& address) {
        auto c = std::make_unique<Client>();
        c->world = std::make_unique<tolvan::testing::TestWorld>();
        c->net = &NetworkSystem::ClientOf(*c->world);
        c->net->AddCallbackTarget(c->journal);
        Client& transit = *c;
        clients.push_back(std::move(c));
        Settings::SetString("JumpToScene", kProbe);
        Settings::SetString("RaceType", "Circuit");
        Settings::SetInt("Laps", 2);
        Settings::SetString("PlayerName", "Driver2");
        Network::SetServerAddress(address);
        transit.world->LoadSceneNow(scenes::kJumpToRoomScene);
        return transit;
    }
    Client& OpenTransit() { return OpenTransit("127.0.0.1:" + std::to_string(server->port())); }
    static JumpToRoom* TransitOf(Client& c) { return c.world->FindObjectOfType<JumpToRoom>(); }
    static std::string Active(Client& c) { return c.world->activeScene().name(); }
};

struct RoomChoice {
    const char* name;
    std::vector<std::string> rooms;  // made by other players first
    std::string joined;
    bool hidden = false;  // the rooms are closed and gone from the lobby
};

class TransitRooms : public Transit, public ::testing::WithParamInterface<RoomChoice> {};

TEST_P(TransitRooms, JoinsTheFirstRoomOfTheSceneOrMakesTheRaceRoomAndLoadsTheRaceOnce) {
    int n = 0;
    for (const std::string& room : GetParam().rooms) CreateRoom("P" + std::to_string(++n), room, {4, !GetParam().hidden, !GetParam().hidden});
    Client& transit = OpenTransit();
    ASSERT_TRUE(PumpUntil([&] { return Active(transit) == kProbe; }));
    ASSERT_TRUE(transit.net->InRoom());
    EXPECT_EQ(transit.net->CurrentRoom()->Name(), GetParam().joined);
    EXPECT_EQ(transit.net->CurrentRoom()->MaxPlayers(), 4);
    Settle();
    EXPECT_EQ(probeLoads, 1);
    EXPECT_EQ(Vrak::Keys::Get(Vrak::Keys::kMultiplayer), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Lobby, TransitRooms,
    ::testing::Values(
        RoomChoice{"NoRoomOfTheScene",
                   {"Portio | Circuit | 3 laps | Ann", "Probe10 | Circuit | 3 laps | Bo"},
                   "Probe1 | Circuit | 2 laps | Driver2"},
        RoomChoice{"TwoRoomsOfTheScene",
                   {"Probe1 | Drift | 2 laps | Ann", "Probe1 | Circuit | 2 laps | Bo"},
                   "Probe1 | Drift | 2 laps | Ann"},
        // Two meets' players with one name: the second room gets a number.
        RoomChoice{"ItsNameIsTakenByAClosedRoom",
                   {"Probe1 | Circuit | 2 laps | Driver2"},
                   "Probe1 | Circuit | 2 laps | Driver2 2", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Transit, AnotherRoomListAfterTheChoiceJoinsNothing) {
    CreateRoom("Ann", "Probe1 | Drift | 2 laps | Ann", {4, true, true});
    Client& transit = OpenTransit();
    JumpToRoom* component = TransitOf(transit);
    ASSERT_TRUE(PumpUntil([&] { return transit.net->State() == ClientState::Joining || transit.net->InRoom(); }));
    component->OnRoomListUpdate({{"Probe1 | Circuit | 2 laps | Bo", 1, 4, true, true}});
    ASSERT_TRUE(PumpUntil([&] { return Active(transit) == kProbe; }));
    Settle();
    EXPECT_EQ(transit.net->CurrentRoom()->Name(), "Probe1 | Drift | 2 laps | Ann");
    EXPECT_EQ(probeLoads, 1);
}

TEST(TransitScene, WithoutJumpToSceneOrWithAnUnknownOneItRacesOnItsOwnScene) {
    tolvan::testing::TestWorld world;
    Resources::Initialise();
    scenes::RegisterAll();
    JumpToRoom transit;
    transit.Scene = "Portio";
    EXPECT_EQ(transit.ChosenScene(), "Portio");
    Settings::SetString("JumpToScene", "Ovalis");
    EXPECT_EQ(transit.ChosenScene(), "Ovalis");
    Settings::SetString("JumpToScene", "Nowhere");
    EXPECT_EQ(transit.ChosenScene(), "Portio");
}

// Without a room server the transit stays on show: the key is 0 only for its first 0.2 s,
// the car is the offline one and stands under full throttle; it tries again after 1, 2 and
// 4 s and then goes back to the menu offline.
TEST_F(Transit, TheCarStandsOfflineThenWithoutAServerItBacksOffToTheMenu) {
    Client& transit = OpenTransit("not-an-address");
    double lastOffline = -1;
    Vec3 start{};
    for (int frame = 0; frame < 30; ++frame) {
        transit.world->StepFrame();
        if (Vrak::Keys::Get(Vrak::Keys::kMultiplayer) == 0) lastOffline = transit.world->timeAsDouble();
        if (frame == 0) {
            JumpToRoom* component = TransitOf(transit);
            ASSERT_TRUE(component && component->showcaseCar);
            start = component->showcaseCar->transform().position();
            Input::state().PressKey(KeyCode::W);
            Input::state().PressKey(KeyCode::UpArrow);
        }
    }
    EXPECT_GE(lastOffline, 0.15);
    EXPECT_LT(lastOffline, 0.3);
    JumpToRoom* component = TransitOf(transit);
    SceneObject* car = component->showcaseCar.get();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->GetComponent<NetworkView>(), nullptr);
    ASSERT_NE(car->GetComponent<VehicleController>(), nullptr);
    EXPECT_FALSE(car->GetComponent<VehicleController>()->canControl);
    transit.world->StepSeconds(1.5);
    Vec3 moved = car->transform().position() - start;
    moved.y = 0;
    EXPECT_LT(Magnitude(moved), 0.1f);
    Input::state().ReleaseKey(KeyCode::W);
    Input::state().ReleaseKey(KeyCode::UpArrow);
    EXPECT_NE(component->status->text.find("trying again"), std::string::npos) << component->status->text;

    transit.world->StepSeconds(4.0);  // about 6 s in: three failures, the last retry still to come
    EXPECT_EQ(Active(transit), scenes::kJumpToRoomScene);
    transit.world->StepSeconds(2.0);
    EXPECT_EQ(Active(transit), "CarMenu");
    EXPECT_EQ(Vrak::Keys::Get(Vrak::Keys::kMultiplayer), 0);
}

TEST(ShippedTransit, JumpToRoomRacesOnATrackWithTheCameraOnItsCarAndEveryTrackHasTheQuickJoin) {
    Resources::Initialise();
    scenes::RegisterAll();
    tolvan::testing::TestWorld world;
    Network::SetReachabilityOverride(NetworkReachability::NotReachable);
    ASSERT_TRUE(World::HasScene(scenes::kJumpToRoomScene));
    world.LoadSceneNow(scenes::kJumpToRoomScene);
    auto* transit = world.FindObjectOfType<JumpToRoom>();
    ASSERT_NE(transit, nullptr);
    const auto& tracks = scenes::TrackScenes();
    EXPECT_NE(std::find(tracks.begin(), tracks.end(), transit->Scene), tracks.end()) << transit->Scene;
    ASSERT_TRUE(transit->CarSpawnPoint);
    ASSERT_TRUE(transit->status);
    auto* camera = world.FindObjectOfType<Camera>();
    ASSERT_NE(camera, nullptr);
    const Vec3 toCar = Normalized(transit->CarSpawnPoint->transform().position() - camera->transform().position());
    EXPECT_GT(Dot(toCar, camera->transform().forward()), 0.99f);

    for (const std::string& track : tracks) {
        world.LoadSceneNow(track);
        auto* quick = world.FindObjectOfType<ConnectAndJoinRace>();
        ASSERT_NE(quick, nullptr) << track;
        EXPECT_EQ(quick->rule, ConnectAndJoinRace::Rule::Random) << track;
        // Opened offline it stays offline.
        world.StepFrames(3);
        EXPECT_EQ(world.FindObjectOfType<ConnectAndJoinRace>(), nullptr) << track;
        EXPECT_EQ(NetworkSystem::ClientOf(world).State(), ClientState::Idle) << track;
    }
    Network::SetReachabilityOverride(std::nullopt);
}

}  // namespace
