// The quick join of a track scene: which rooms it may join, when it acts, and the room it
// makes when none is free.
#include <gtest/gtest.h>

#include "common/Keys.h"
#include "online/ConnectAndJoinRace.h"
#include "platform/NetTestSupport.h"

using namespace tolvan;
using tolvan::testing::NetTest;

namespace {

TEST(QuickJoinRooms, OnlyJoinableRoomsOfTheActiveSceneAreCandidates) {
    // A room qualifies when its name is the scene's name followed by " | " or by digits alone, and
    // when it is open and not full. "Ovalis3" passes, "Ovalis2 | Circuit..." belongs to a scene
    // called Ovalis2, and "Ovalisx" fits neither form.
    const std::vector<RoomInfo> rooms{
        {"Ovalis | Circuit | 3 laps | Ann", 1, 4, true, true},
        {"Ovalis3", 2, 4, true, true},
        {"Ovalis2 | Circuit | 3 laps | Bo", 1, 4, true, true},  // another scene's name that starts the same
        {"Portio | Drift | 2 laps | Cy", 1, 4, true, true},
        {"FreeRoaming | Di", 1, 4, true, true},
        {"Ovalis | Circuit | 1 laps | Full", 4, 4, true, true},
        {"Ovalis | Circuit | 1 laps | Shut", 1, 4, false, true},
        {"Ovalisx", 1, 4, true, true},
    };
    EXPECT_EQ(ConnectAndJoinRace::RoomsToJoin(rooms, "Ovalis"),
              (std::vector<std::string>{"Ovalis | Circuit | 3 laps | Ann", "Ovalis3"}));
    EXPECT_EQ(ConnectAndJoinRace::FirstRoomToJoin(rooms, "Portio"), "Portio | Drift | 2 laps | Cy");
    EXPECT_TRUE(ConnectAndJoinRace::RoomsToJoin(rooms, "Chrono").empty());
    // The generated name has the digits-only form accepted above, so another player's quick join
    // can find the room.
    EXPECT_EQ(ConnectAndJoinRace::QuickRoomName("Ovalis", 12), "Ovalis12");
}

// Runs the quick join against a real local server, with other clients creating rooms first.
// OpenTrack must come after those, and the Ref named quick turns false once the component has
// removed itself.
class QuickJoin : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        Log::SetQuiet(true);
        if (!World::HasScene("Ovalis")) World::RegisterScene("Ovalis", [](World&, Scene&) {});
    }
    void TearDown() override {
        // The server address is shared by all worlds, so it is cleared to keep it from reaching
        // the next test.
        Network::SetServerAddress("");
        NetTest::TearDown();
        Log::SetQuiet(false);
    }
    // The track's world, made after the other players' (each world starts the shared store
    // afresh), opened with the quick join in it.
    Client& OpenTrack(int multiplayer, bool connectFirst = false) {
        auto c = std::make_unique<Client>();
        c->world = std::make_unique<tolvan::testing::TestWorld>();
        c->net = &NetworkSystem::ClientOf(*c->world);
        c->net->AddCallbackTarget(c->journal);
        Client& track = *c;
        // Moving the pointer into the list does not move the Client, so the reference taken above
        // stays valid.
        clients.push_back(std::move(c));
        // Set after the world is made, because making a world empties the shared store.
        Vrak::Keys::Set(Vrak::Keys::kMultiplayer, multiplayer);
        Network::SetServerAddress("127.0.0.1:" + std::to_string(server->port()));
        // The connection has to be ready before the component exists; otherwise it would find
        // itself unconnected and start joining.
        if (connectFirst) {
            track.net->Connect("127.0.0.1", server->port(), "TOLVAN");
            EXPECT_TRUE(PumpUntil([&] { return track.net->IsConnectedAndReady(); }));
        }
        track.world->LoadSceneNow("Ovalis");
        quick = track.world->CreateObject("Quick Join").AddComponent<ConnectAndJoinRace>();
        return track;
    }
    std::string RoomOf(Client& c) { return c.net->CurrentRoom() ? c.net->CurrentRoom()->Name() : ""; }

    Ref<ConnectAndJoinRace> quick;
};

TEST_F(QuickJoin, OfflineOrAlreadyConnectedItDoesNothingAndGoes) {
    Client& offline = OpenTrack(0);
    Settle(20);
    EXPECT_FALSE(quick);
    EXPECT_EQ(offline.net->State(), ClientState::Idle);

    Client& connected = OpenTrack(1, true);
    Settle(40);
    EXPECT_FALSE(quick);
    EXPECT_FALSE(connected.net->InRoom());
    // An existing connection is left as it was: the quick join neither enters the lobby nor joins
    // a room on it.
    EXPECT_FALSE(connected.journal.Has("lobby"));
}

TEST_F(QuickJoin, WithNoRoomOfTheSceneItMakesOneNamedByTheSceneAndTheRoomCount) {
    CreateRoom("Ann", "Portio | Circuit | 3 laps | Ann", {4, true, true});
    CreateRoom("Bo", "FreeRoaming | Bo", {4, true, true});
    Client& track = OpenTrack(1);
    ASSERT_TRUE(PumpUntil([&] { return track.net->InRoom(); }));
    // Two rooms are listed, neither for this scene, so the number is 2.
    EXPECT_EQ(RoomOf(track), "Ovalis2");
    EXPECT_EQ(track.net->CurrentRoom()->MaxPlayers(), 4);
    Settle(5);
    EXPECT_FALSE(quick) << "a joined quick join removes itself";
}

TEST_F(QuickJoin, ItJoinsAnOpenRoomOfTheActiveSceneOnly) {
    // Created first and for another scene, so simply taking the first listed room would fail the
    // test.
    CreateRoom("Ann", "Portio | Circuit | 3 laps | Ann", {4, true, true});
    CreateRoom("Bo", "Ovalis | Circuit | 2 laps | Bo", {4, true, true});
    Client& track = OpenTrack(1);
    ASSERT_TRUE(PumpUntil([&] { return track.net->InRoom(); }));
    EXPECT_EQ(RoomOf(track), "Ovalis | Circuit | 2 laps | Bo");
}

TEST_F(QuickJoin, ANameTakenMeanwhileIsTriedAgainWithTheNextNumber) {
    CreateRoom("Ann", "Portio | Circuit | 3 laps | Ann", {4, true, true});
    // Hidden from the lobby, so the track counts one room and asks for its name.
    CreateRoom("Bo", "Ovalis1", {4, true, false});
    Client& track = OpenTrack(1);
    ASSERT_TRUE(PumpUntil([&] { return track.net->InRoom(); }));
    // One room is visible, so "Ovalis1" is asked for and refused because the hidden room holds it;
    // the retry uses 2.
    EXPECT_TRUE(track.journal.Has("create failed"));
    EXPECT_EQ(RoomOf(track), "Ovalis2");
}

}  // namespace
