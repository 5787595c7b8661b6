// RACE on an online visit waits for the room service, then joins or makes the track's room
// and loads it networked; a service that does not answer in time gives the offline race,
// with a notice on the loading panel, and never an empty track.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "menus/MenuFixture.h"
#include "online/ShowAndJoinRoom.h"
#include "platform/net/Network.h"
#include "platform/net/Reachability.h"
#include "platform/net/RoomServer.h"
#include "platform/ui/Text.h"

namespace menutest {
namespace {

class OnlineLaunch : public MenuFixture {
protected:
    std::unique_ptr<RoomServer> server;
    Ref<ShowAndJoinRoom> rooms;

    void SetUp() override {
        MenuFixture::SetUp();
        Log::SetQuiet(true);
        World::RegisterScene("TestOval", [](World&, Scene&) {});
        RoomServerOptions o;
        o.port = 0;
        server = std::make_unique<RoomServer>(o);
        ASSERT_TRUE(server->Start());
        Network::SetServerAddress("127.0.0.1:" + std::to_string(server->port()));
    }
    void TearDown() override {
        Network::Client().Disconnect();
        Network::SetReachabilityOverride(NetworkReachability::NotReachable);
        Network::SetServerAddress("");
        server.reset();
        Log::SetQuiet(false);
        MenuFixture::TearDown();
    }
    // The hub of an online visit, with the room list that connects on its first frame.
    void BuildOnline() {
        Build();
        hub->LoadingText = Widget<Text>(*hub->loadingPanel, "Text");
        hub->LoadingText->text = MenuManager::kLoadingText;
        hub->ConnectWait = 1.5f;
        hub->OfflineNoticeSeconds = 0.2f;
        rooms = world.CreateObject("Room List").AddComponent<ShowAndJoinRoom>();
        rooms->manager = hub;
        hub->OptionsScript->ShowAndJoin = rooms;
    }
    void Pump() {
        if (server) server->Service(0);
        world.StepFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    template <typename Done>
    bool PumpUntil(Done done, double seconds = 8) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (done()) return true;
            Pump();
        }
        return done();
    }
    // The options decide the visit is online (the service is named), and enable the list.
    void GoOnline() {
        Network::SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        Visit();
        ASSERT_TRUE(hub->OptionsScript->Multiplayer);
    }
};

TEST_F(OnlineLaunch, RaceWaitsForTheConnectionAndThenMakesTheTracksRoom) {
    BuildOnline();
    GoOnline();
    hub->TrackSelect();
    hub->Play();  // pressed before the room list has connected
    EXPECT_EQ(hub->state, State::Loading);
    EXPECT_EQ(hub->LoadingText->text, MenuManager::kConnectingText) << "the loading panel says what it waits for";
    ASSERT_TRUE(PumpUntil([] { return Network::InRoom(); })) << "the room is made once the list is there";
    EXPECT_EQ(Network::CurrentRoom()->Name().rfind("TestOval | Circuit | ", 0), 0u) << Network::CurrentRoom()->Name();
    EXPECT_TRUE(PumpUntil([&] { return world.activeScene().name() == "TestOval"; }));
    EXPECT_EQ(Settings::GetInt("Multiplayer", -1), 1) << "the race is online";
}

TEST_F(OnlineLaunch, AServiceThatDoesNotAnswerGivesTheOfflineRaceWithANotice) {
    server.reset();  // named, but nobody answers
    BuildOnline();
    GoOnline();
    hub->TrackSelect();
    hub->Play();
    EXPECT_EQ(hub->LoadingText->text, MenuManager::kConnectingText);
    ASSERT_TRUE(PumpUntil([&] { return hub->fellBackOffline; }, 5));
    EXPECT_EQ(hub->LoadingText->text, MenuManager::kOfflineNotice);
    EXPECT_EQ(Settings::GetInt("Multiplayer", -1), 0) << "the race scene runs offline";
    Ref<MenuManager> menu = *hub;
    EXPECT_TRUE(PumpUntil([&] { return world.activeScene().name() == "TestOval"; }, 5)) << "never an empty track";
    EXPECT_FALSE(Network::InRoom());
}

TEST_F(OnlineLaunch, AServiceThatGoesDownAfterTheVisitBeganFallsBackWithTheNotice) {
    BuildOnline();
    GoOnline();
    ASSERT_TRUE(PumpUntil([] { return Network::InLobby(); })) << "the visit is online, in the lobby: " << ToString(Network::State());
    server.reset();  // the service goes down; the client still believes it is in the lobby
    hub->TrackSelect();
    hub->Play();
    ASSERT_TRUE(PumpUntil([&] { return hub->fellBackOffline; }, 6));
    EXPECT_EQ(hub->LoadingText->text, MenuManager::kOfflineNotice);
    EXPECT_EQ(Settings::GetInt("Multiplayer", -1), 0);
    EXPECT_TRUE(PumpUntil([&] { return world.activeScene().name() == "TestOval"; }, 5));
}

}  // namespace
}  // namespace menutest
