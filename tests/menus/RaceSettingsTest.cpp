/*
 * Checks how the menu prices a race, steps its settings, starts the track and names rooms.
 * RewardPreview and the room names are tested as plain functions; the rest drives a hub in a fixed
 * order: Build, changes to menuTracks, Visit, TrackSelect, then the Adjust calls or Play. Play
 * leaves the choices in Settings, where the launch tests read them back.
 */
#include "menus/MenuFixture.h"

namespace menutest {
namespace {

struct PreviewCase {
    const char* label;
    Vrak::RaceType type;
    int help;
    int opponents;
    int expected;
};

// The rows fit 500 a lap plus a bonus of base x opponents x difficulty: 3 x 500 + 1000 x 4 x 2 =
// 9500. Help divides the bonus by help + 1, so help 1 gives 1500 + 4000 = 5500, while help -1
// leaves just the 1500 for the laps. Drift has a bonus of 6000 here, whatever the opponents or
// help.
TEST(RewardPreview, FollowsTheWorkedExamples) {
    const PreviewCase cases[] = {
        {"Medium 4 opponents 3 laps", Vrak::RaceType::Circuit, 0, 4, 9500},
        {"with driving help 1", Vrak::RaceType::Circuit, 1, 4, 5500},
        {"drift, any opponents", Vrak::RaceType::Drift, 0, 1, 7500},
        {"drift ignores the help", Vrak::RaceType::Drift, 1, 5, 7500},
        {"no opponents", Vrak::RaceType::Circuit, 0, 0, 1500},
        {"help of -1 divides by nothing", Vrak::RaceType::Circuit, -1, 4, 1500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuManager::RewardPreview(1000, c.type, Vrak::AiDifficulty::Medium, c.opponents, 3, c.help, 1.0f), c.expected)
            << c.label;
    // Hard counts three times: 500 + 1000 x 1 x 3 x 1.25 = 4250.
    EXPECT_EQ(MenuManager::RewardPreview(1000, Vrak::RaceType::Circuit, Vrak::AiDifficulty::Hard, 1, 1, 0, 1.25f), 4250);
    // Both halves are needed: rounding halves up would turn 500.5 into 501, and cutting off the
    // fraction would turn the 501.5 below into 501.
    EXPECT_EQ(MenuManager::RewardPreview(1, Vrak::RaceType::Circuit, Vrak::AiDifficulty::Easy, 1, 1, 0, 0.5f), 500)
        << "500.5 rounds to the even neighbour";
    EXPECT_EQ(MenuManager::RewardPreview(3, Vrak::RaceType::Circuit, Vrak::AiDifficulty::Easy, 1, 1, 0, 0.5f), 502)
        << "501.5 rounds to the even neighbour";
}

TEST_F(MenuFixture, ThePreviewFollowsEverySettingButTheDirection) {
    Build();
    hub->menuTracks[0].aiCount = 4;
    hub->menuTracks[0].laps = 3;
    Visit();
    hub->TrackSelect();
    EXPECT_EQ(hub->RaceRewardTXT->text, Line(117) + "9,500$");
    hub->AdjustReverse();
    EXPECT_EQ(hub->RaceRewardTXT->text, Line(117) + "9,500$");
    EXPECT_EQ(hub->reverseText->text, Line(109));
    // One lap fewer takes off 500; drift then swaps the 8,000 bonus for 6,000, so two laps give
    // 1,000 + 6,000.
    hub->AdjustLaps(-1);
    EXPECT_EQ(hub->RaceRewardTXT->text, Line(117) + "9,000$");
    hub->AdjustRaceType(1);
    EXPECT_EQ(hub->raceType->text, "Drift");
    EXPECT_EQ(hub->RaceRewardTXT->text, Line(117) + "7,000$");
}

TEST_F(MenuFixture, SettingsStartFromTheSelectorsAndStayInRange) {
    Build();
    hub->menuTracks[0].raceType = Vrak::RaceType::Elimination;
    hub->menuTracks[0].laps = 5;
    hub->menuTracks[0].aiCount = 0;
    Visit();
    hub->TrackSelect();
    EXPECT_EQ(hub->raceType->text, Line(111));
    // The step counts from raceTypeIndex, not from the track's stored type, so Elimination is
    // followed by drift.
    hub->AdjustRaceType(1);
    EXPECT_EQ(hub->menuTracks[0].raceType, Vrak::RaceType::Drift) << "the first step forward always selects drift";
    // Drift is index 2, so the first step back reaches Circuit at 1 and the second is held there.
    hub->AdjustRaceType(-1);
    hub->AdjustRaceType(-1);
    EXPECT_EQ(hub->raceTypeIndex, 1);
    EXPECT_EQ(hub->menuTracks[0].raceType, Vrak::RaceType::Circuit);
    hub->AdjustLaps(1);
    EXPECT_EQ(hub->menuTracks[0].laps, 5);
    hub->AdjustAiCount(-1);
    EXPECT_EQ(hub->menuTracks[0].aiCount, 0);
    for (int k = 0; k < 8; ++k) hub->AdjustAiCount(1);
    EXPECT_EQ(hub->menuTracks[0].aiCount, 5);
    hub->AdjustAiDifficulty(1);
    EXPECT_EQ(hub->menuTracks[0].aiDifficulty, Vrak::AiDifficulty::Hard);
    EXPECT_EQ(hub->aiDifficulty->text, Line(116));
    // Hard is stored at this point, yet one step back from index 2 gives Easy: the index decides,
    // not the stored difficulty.
    hub->aiDiffIndex = 2;
    hub->AdjustAiDifficulty(-1);
    EXPECT_EQ(hub->menuTracks[0].aiDifficulty, Vrak::AiDifficulty::Easy);
}

TEST_F(MenuFixture, DrivingHelpBelowZeroIsReadAsNone) {
    Build();
    Settings::SetInt("HelpValue", -3);
    // Laps stay as the fixture sets them; 9,500 needs three of them and a help of 0.
    hub->menuTracks[0].aiCount = 4;
    Visit();
    EXPECT_EQ(hub->HelpAmount, 0);
    hub->TrackSelect();
    EXPECT_EQ(hub->RaceRewardTXT->text, Line(117) + "9,500$");
}

// ---- Launch

class Launch : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // An empty scene is enough, since only its name is checked, but it must be registered or
        // Play stays on the panel.
        World::RegisterScene("TestOval", [](World&, Scene&) {});
    }
};

TEST_F(Launch, PlayWritesValueNamesAndLoadsTheTrack) {
    Build();
    Visit();
    hub->TrackSelect();
    for (int k = 0; k < 3; ++k) hub->AdjustRaceType(1);  // index 4: speed trap
    hub->AdjustAiDifficulty(1);
    // The fixture's three laps and four opponents become 1 and 3.
    hub->AdjustLaps(-2);
    hub->AdjustAiCount(-1);
    hub->AdjustReverse();
    hub->Play();
    EXPECT_EQ(hub->state, State::Loading);
    EXPECT_TRUE(Shown(hub->loadingPanel));
    EXPECT_EQ(Settings::GetString("RaceType"), "SpeedTrap") << "the value name, not the label";
    EXPECT_EQ(Settings::GetString("AiDifficulty"), "Hard");
    EXPECT_EQ(Settings::GetString("PlayerVehicle"), "DefaultCar");
    EXPECT_EQ(Settings::GetInt("Laps", 0), 1);
    EXPECT_EQ(Settings::GetInt("Opponents", 0), 3);
    EXPECT_EQ(Settings::GetInt("Reverse", 0), 1);
    EXPECT_FALSE(hub->CamManager->enabled()) << "the orbit hands the camera to the load's move";
    ASSERT_TRUE(hub->async);
    auto load = hub->async;  // the hub goes with the menu scene
    for (int k = 0; k < 10 && !load->isDone; ++k) world.StepFrame();
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(world.activeScene().name(), "TestOval");
}

TEST_F(Launch, TheNextVisitOpensTheTrackPanelOnTheTrackRaced) {
    World::RegisterScene("TestRing", [](World&, Scene&) {});
    Build();
    hub->menuTracks[1].unlocked = true;
    Visit();
    hub->TrackSelect();
    hub->NextArrow();
    ASSERT_EQ(hub->trackIndex, 1);
    hub->Play();
    EXPECT_EQ(Settings::GetInt("SelectedTrack", -1), 1);
    for (int k = 0; k < 10; ++k) world.StepFrame();
    Build();  // the menu again, after the race
    Visit();
    EXPECT_EQ(hub->trackIndex, 1) << "not the first track";
}

TEST_F(Launch, ATrackWhoseSceneDoesNotExistStaysOnThePanel) {
    Build();
    hub->menuTracks[0].sceneName = "NoSuchScene";
    Visit();
    hub->TrackSelect();
    LogCapture log;
    hub->Play();
    EXPECT_EQ(hub->state, State::TrackSelect);
    // The scene is checked before the race type is written, so a refused start leaves no RaceType
    // behind.
    EXPECT_FALSE(Settings::HasKey("RaceType"));
    EXPECT_TRUE(log.Contains("NoSuchScene"));
    hub->StartScene("NoSuchScene");
    EXPECT_EQ(hub->state, State::TrackSelect);
}

TEST(RoomNames, RaceRoomsAreNamedAndFoundByTheirWholeSceneName) {
    EXPECT_EQ(MenuManager::RaceRoomName("Ovalis", "Circuit", 3, "Ana"), "Ovalis | Circuit | 3 laps | Ana");
    // The list covers both ways a prefix can mislead: Ov is shorter than the wanted Ovalis, and
    // City11 begins with the wanted City1.
    const std::vector<std::string> rooms = {"Ov", "City11 | Circuit | 3 laps | Bo", "City1 | Drift | 2 laps | Cy",
                                            "City1 | Circuit | 3 laps | Di"};
    const std::string* found = MenuManager::FindRoomOf("City1", rooms);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, rooms[2]) << "the first room of this scene, never one of a longer scene name";
    EXPECT_EQ(MenuManager::FindRoomOf("Ovalis", rooms), nullptr) << "a shorter name never matches";
    EXPECT_EQ(MenuManager::FindRoomOf("City", rooms), nullptr);
    const std::vector<std::string> bare = {"FreeRoaming"};
    EXPECT_TRUE(MenuManager::FindRoomOf("FreeRoaming", bare));
}

}  // namespace
}  // namespace menutest
