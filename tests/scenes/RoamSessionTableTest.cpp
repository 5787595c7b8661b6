// The roaming session as the three shipped scenes run it, the city's manager on the city and
// on the laser map and the laser race's own: one table of what the two managers share and
// the points where they differ.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/Keys.h"
#include "online/CarMeeting.h"
#include "online/FreeRoamManager.h"
#include "online/InRoomChat.h"
#include "online/LazerRaceManager.h"
#include "platform/assets/Resources.h"
#include "platform/store/SettingsStore.h"
#include "scenes/FreeRoamScene.h"
#include "scenes/LazerRaceScene.h"
#include "scenes/SceneCatalog.h"
#include "support/TestWorld.h"

using namespace tolvan;
namespace Keys = Vrak::Keys;

namespace {

struct SessionCase {
    std::string scene;
    bool laserRace;              // run by LazerRaceManager
    float yaw;                   // of the offline spawn, about the vertical
    bool neutral;                // the car held in neutral at the spawn
    const char* placeKey;        // written on leaving; null: no place is kept
};

class RoamSessionTable : public ::testing::TestWithParam<SessionCase> {
protected:
    void SetUp() override {
        static const bool once = [] {
            Resources::Initialise();
            scenes::RegisterAll();
            return true;
        }();
        (void)once;
        Log::SetQuiet(true);
    }
    void TearDown() override { Log::SetQuiet(false); }
    RoamSession& Load() {
        Keys::Set(Keys::kMultiplayer, 0);
        Keys::Set(Keys::kWinnedRace, 5);
        Keys::Set(Keys::kLRSelectedEpisode, 1);
        world.LoadSceneNow(GetParam().scene);
        world.StepFrame();
        RoamSession* m = GetParam().laserRace ? static_cast<RoamSession*>(world.FindObjectOfType<LazerRaceManager>())
                                              : static_cast<RoamSession*>(world.FindObjectOfType<FreeRoamManager>());
        EXPECT_NE(m, nullptr);
        return *m;
    }
    tolvan::testing::TestWorld world{1.0f / 50.0f};
};

TEST_P(RoamSessionTable, SpawnMeetsPauseChatAndLeaving) {
    const SessionCase& c = GetParam();
    RoamSession& m = Load();

    // The spawn: on one of the single-player points, turned as the map wants, in gear or not.
    ASSERT_TRUE(m.PlayerCar);
    const Vec3 at = m.PlayerCar->transform().position();
    float nearest = 1e9f;
    for (const auto& p : m.SinglePlayerSpawn) {
        const Vec3 d = p->transform().position() - at;
        nearest = std::min(nearest, std::hypot(d.x, d.z));
    }
    EXPECT_LT(nearest, 1.0f) << "on a spawn point";
    const float yaw = std::fmod(m.PlayerCar->transform().eulerAngles().y + 360.0f, 360.0f);
    EXPECT_NEAR(yaw, c.yaw, 0.5f);
    ASSERT_TRUE(m.CarController);
    EXPECT_EQ(m.CarController->NGear, c.neutral);

    // Five wins show the cover meet and not yet the special event's; the meet names a track.
    ASSERT_TRUE(m.CoverMeet && m.SpecialRaceMeet && m.meet);
    EXPECT_TRUE(m.CoverMeet->activeSelf());
    EXPECT_FALSE(m.SpecialRaceMeet->activeSelf());
    const auto& tracks = m.meet->RaceScenes;
    EXPECT_NE(std::find(tracks.begin(), tracks.end(), m.meet->Scene), tracks.end()) << m.meet->Scene;

    // The moderator panel of an online pause: the city's by the stored flag, the laser
    // race's above its reputation threshold only.
    m.IsMultiplayer = true;
    m.MpDebugUI = world.CreateObject("Moderator Panel", m.gameObject().scene());
    struct Moderation {
        int flag, reputation;
        bool shown;
    };
    const Moderation rows[] = {
        {0, LazerRaceManager::kModeratorThreshold + 1, c.laserRace},
        {1, LazerRaceManager::kModeratorThreshold, !c.laserRace},
        {0, LazerRaceManager::kModeratorThreshold, false},
    };
    for (const Moderation& r : rows) {
        Keys::Set(Keys::kModerator, r.flag);
        m.Reputation = r.reputation;
        m.MpDebugUI->SetActive(false);
        m.PauseResume(true);
        EXPECT_EQ(m.MpDebugUI->activeSelf(), r.shown) << "flag " << r.flag << ", reputation " << r.reputation;
        m.PauseResume(false);
    }
    Keys::Set(Keys::kModerator, 0);
    m.IsMultiplayer = false;

    // Offline the room chat goes with its object (its switcher removes it); the chat toggle
    // still opens and closes its panel without it. Online it clears the badge (the panels'
    // online test).
    EXPECT_FALSE(m.chatManager);
    m.OpenCloseChat();
    EXPECT_TRUE(m.IsChatOpen);
    m.OpenCloseChat();
    EXPECT_FALSE(m.IsChatOpen);

    // Leaving keeps the car's place only where the map resumes it, and goes to the menu.
    for (const char* key : {"PositionX", "PositionXLR"}) Settings::DeleteKey(key);
    m.fadeOnExit = false;
    m.Exit();
    for (const char* key : {"PositionX", "PositionXLR"})
        EXPECT_EQ(Settings::HasKey(key), c.placeKey && std::string(key) == c.placeKey) << key;
    world.StepFrame();
    EXPECT_EQ(world.activeScene().name(), "CarMenu");
}

INSTANTIATE_TEST_SUITE_P(
    ShippedScenes, RoamSessionTable,
    ::testing::Values(SessionCase{scenes::kFreeRoamScene, false, 0, false, "PositionX"},
                      SessionCase{scenes::kLazerRaceFreeRoamScene, false, 90, false, "PositionXLR"},
                      SessionCase{scenes::kLazerRaceScene, true, 90, true, nullptr}),
    [](const ::testing::TestParamInfo<SessionCase>& info) { return info.param.scene; });

// Restart from the laser race's pause: the clock runs again and the episode starts anew.
TEST(LazerRaceRestart, FromThePauseRunsTheClockAgainAndReloadsTheEpisode) {
    Resources::Initialise();
    scenes::RegisterAll();
    Log::SetQuiet(true);
    tolvan::testing::TestWorld world{1.0f / 50.0f};
    Keys::Set(Keys::kMultiplayer, 0);
    Keys::Set(Keys::kLRSelectedEpisode, 2);
    world.LoadSceneNow(scenes::kLazerRaceScene);
    world.StepSeconds(12);
    auto* first = world.FindObjectOfType<LazerRaceManager>();
    ASSERT_TRUE(first);
    const int startTime = first->Episodes[2].StartTime;
    ASSERT_LT(first->TimeLeft, startTime) << "the clock runs after the signal";
    first->PauseResume(true);
    ASSERT_EQ(world.timeScale(), 0);
    first->fadeOnExit = false;
    first->screenFade = {};
    first->Restart();
    EXPECT_EQ(world.timeScale(), 1);
    world.StepFrames(2);
    auto* again = world.FindObjectOfType<LazerRaceManager>();
    ASSERT_TRUE(again);
    EXPECT_NE(again, first);
    EXPECT_EQ(world.activeScene().name(), scenes::kLazerRaceScene);
    EXPECT_EQ(again->SelectedEpisode, 2);
    EXPECT_FALSE(again->IsPaused);
    EXPECT_EQ(again->TimeLeft, startTime) << "the clock starts over";
    Log::SetQuiet(false);
}

}  // namespace
