// The laser race online in its shipped scene: the room's master draws the car meet for
// everyone, a joiner shows the cover meet only once the master's call came and with its
// wins, and a call from anyone else, or naming no track of this meet, changes nothing.
#include <gtest/gtest.h>

#include "common/Keys.h"
#include "online/CarMeeting.h"
#include "online/LazerRaceManager.h"
#include "platform/NetTestSupport.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "scenes/LazerRaceScene.h"
#include "scenes/SceneCatalog.h"

namespace tolvan::testing {
namespace {

namespace Keys = Vrak::Keys;

class LazerRaceOnline : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        Log::SetQuiet(true);
        static const bool once = [] {
            Resources::Initialise();
            scenes::RegisterAll();
            return true;
        }();
        (void)once;
    }
    void TearDown() override {
        NetTest::TearDown();
        Settings::SetInt("Multiplayer", 0);
        Log::SetQuiet(false);
    }
    static LazerRaceManager* ManagerIn(Client& c) { return c.world->FindObjectOfType<LazerRaceManager>(); }
    static bool Spawned(Client& c) {
        LazerRaceManager* m = ManagerIn(c);
        return m && m->PlayerCar;
    }
};

TEST_F(LazerRaceOnline, OnlyTheMastersMeetCallNamingOneOfItsTracksShowsTheCoverMeet) {
    Client& a = CreateRoom("Ann", "LazerRace0");
    a.net->LoadLevel(scenes::kLazerRaceScene);
    ASSERT_TRUE(PumpUntil([&] { return Spawned(a); }));
    Client& b = JoinRoom("Bo", "LazerRace0");
    Keys::Set(Keys::kWinnedRace, 5);  // the joiner's store, the last one installed
    b.net->LoadLevel(scenes::kLazerRaceScene);
    ASSERT_TRUE(PumpUntil([&] { return Spawned(b); }));
    Settle();
    LazerRaceManager& master = *ManagerIn(a);
    LazerRaceManager& joiner = *ManagerIn(b);
    ASSERT_TRUE(a.net->IsMasterClient());
    const std::string drawn = master.meet->Scene;
    const auto& tracks = master.meet->RaceScenes;
    ASSERT_NE(std::find(tracks.begin(), tracks.end(), drawn), tracks.end()) << drawn;
    EXPECT_EQ(joiner.meet->Scene, drawn) << "the joiner hears the master's draw";
    EXPECT_TRUE(joiner.CoverMeet->activeSelf()) << "five wins";
    EXPECT_FALSE(joiner.SpecialRaceMeet->activeSelf());

    // The joiner speaks for the room, and the master names a scene this meet has not.
    LogCapture log;
    const std::string other = drawn == tracks.front() ? tracks.back() : tracks.front();
    joiner.GetComponent<NetworkView>()->RPC("EnableCarMeet", RpcTarget::AllBuffered, other);
    master.GetComponent<NetworkView>()->RPC("EnableCarMeet", RpcTarget::AllBuffered, std::string("CarMenu"));
    Settle();
    EXPECT_EQ(master.meet->Scene, drawn);
    EXPECT_EQ(joiner.meet->Scene, drawn);
    EXPECT_TRUE(log.Contains("not a race scene of this meet"));
}

TEST_F(LazerRaceOnline, AJoinerWithTooFewWinsKeepsTheCoverMeetHidden) {
    Client& a = CreateRoom("Ann", "LazerRace0");
    a.net->LoadLevel(scenes::kLazerRaceScene);
    ASSERT_TRUE(PumpUntil([&] { return Spawned(a); }));
    Client& b = JoinRoom("Bo", "LazerRace0");
    Keys::Set(Keys::kWinnedRace, 4);
    b.net->LoadLevel(scenes::kLazerRaceScene);
    ASSERT_TRUE(PumpUntil([&] { return Spawned(b); }));
    Settle();
    LazerRaceManager& joiner = *ManagerIn(b);
    EXPECT_EQ(joiner.meet->Scene, ManagerIn(a)->meet->Scene) << "the meet's scene still comes";
    EXPECT_FALSE(joiner.CoverMeet->activeSelf());
    EXPECT_FALSE(joiner.SpecialRaceMeet->activeSelf());
}

}  // namespace
}  // namespace tolvan::testing
