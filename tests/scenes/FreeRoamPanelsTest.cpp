// The city's pause menu, fast travel, leaving and chat as shipped, driven through their
// widgets offline.
#include <gtest/gtest.h>

#include "common/Keys.h"
#include "online/FreeRoamManager.h"
#include "online/InRoomChat.h"
#include "platform/audio/AudioListener.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/net/NetworkView.h"
#include "platform/ui/Button.h"
#include "scenes/FreeRoamScene.h"
#include "scenes/SceneCatalog.h"
#include "support/ScreenTaps.h"
#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::testing::ShownWidget;
using tolvan::testing::TapWidget;
using tolvan::testing::TestWorld;

namespace {

// Loads the city offline and works its pause menu through the HUD's widgets, checking the
// manager's flags, the panels, the time scale, the volume and the stored settings as it goes. The
// fixture loads the city for each test with a known stored volume and finds the manager that the
// tests read. Tap takes a widget's path under this HUD root, and the order of taps matters,
// because a button can be tapped only once its panel is shown. One test also builds a second,
// online world beside the first to look at the chat.
const std::string kHud = "Free Roam HUD";

class FreeRoamPanels : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture is built anew for each test, but a static local is initialised only the
        // first time SetUp gets here, so the scenes are registered once per process.
        static const bool once = [] {
            scenes::RegisterAll();
            return true;
        }();
        (void)once;
        Vrak::Keys::Set(Vrak::Keys::kMultiplayer, 0);
        // Neither silence nor full volume, so the tests that leave a pause can tell that the
        // stored value came back.
        Settings::SetFloat("MasterVolume", 0.7f);
        world.LoadSceneNow(scenes::kFreeRoamScene);
        world.StepSeconds(2.5);  // the fade-in lifts
        manager = world.FindObjectOfType<FreeRoamManager>();
        ASSERT_TRUE(manager && manager->PlayerCar);
    }
    // Runs even when a failed assertion ends a test in mid-pause, so the time scale does not stay
    // at 0.
    void TearDown() override { world.SetTimeScale(1); }
    void Tap(const std::string& path) { TapWidget(world, ShownWidget(world, kHud, path), path); }
    TestWorld world{1.0f / 60.0f};
    FreeRoamManager* manager = nullptr;
};

TEST_F(FreeRoamPanels, EveryPieceIsPlacedAndWired) {
    for (const auto* piece : {&manager->PausePanel, &manager->MiniMapMenu, &manager->FastTravelUI, &manager->MpDebugUI})
        ASSERT_TRUE(*piece);
    EXPECT_TRUE(manager->RacePanel && manager->MiniMap && manager->Source);
    ASSERT_TRUE(manager->OpenChatSFX);
    ASSERT_TRUE(manager->ChatAllertSFX);
    EXPECT_GT(manager->OpenChatSFX->length(), 0);
    EXPECT_GT(manager->ChatAllertSFX->length(), 0);
    EXPECT_FALSE(manager->chatManager) << "offline the chat's object goes at its first frame";
    // Online the chat stays: the same city built with the mode switch on.
    TestWorld online{1.0f / 60.0f};
    // The key belongs to neither world, so it is on only while the online city loads and takes its
    // first two frames.
    Vrak::Keys::Set(Vrak::Keys::kMultiplayer, 1);
    online.LoadSceneNow(scenes::kFreeRoamScene);
    online.StepFrames(2);
    Vrak::Keys::Set(Vrak::Keys::kMultiplayer, 0);
    auto* onlineManager = online.FindObjectOfType<FreeRoamManager>();
    ASSERT_TRUE(onlineManager && onlineManager->chatManager);
    InRoomChat& chat = *onlineManager->chatManager;
    EXPECT_TRUE(chat.enabled()) << "the switcher turns it on";
    manager = onlineManager;
    EXPECT_NE(&chat.gameObject(), &manager->gameObject()) << "the chat talks through a view of its own";
    EXPECT_EQ(chat.manager.get(), manager);
    EXPECT_TRUE(chat.Row && !chat.Row->gameObject().activeSelf());
    EXPECT_TRUE(chat.ScrollViewContent && chat.ChatMessage && chat.ChatPanel && chat.BadgeUI && chat.UnreadMessagesText);
    EXPECT_FALSE(chat.ChatPanel->activeSelf());
    EXPECT_FALSE(chat.BadgeUI->activeSelf());
    // Back to the offline city's manager, since the panel checks below are about that world and
    // the online one is destroyed when the test ends.
    manager = world.FindObjectOfType<FreeRoamManager>();
    for (const auto* hidden : {&manager->PausePanel, &manager->MiniMapMenu, &manager->FastTravelUI, &manager->MpDebugUI})
        EXPECT_FALSE((*hidden)->activeSelf());
}

TEST_F(FreeRoamPanels, SixOrMoreFastTravelPointsLieOnTheRoads) {
    ASSERT_GE(manager->FastTravelPoints.size(), 6u);
    for (const Vec3 at : manager->FastTravelPoints) {
        RaycastHit hit;
        // The ray starts 60 above the point and reaches 20 below it. A roof over the point would
        // be hit before the road and fail the name check.
        ASSERT_TRUE(Physics::Raycast(at + Vec3(0, 60, 0), Vector3::down, hit, 80));
        if (hit.rigidbody) continue;
        EXPECT_EQ(hit.collider->gameObject().name(), "Ground") << at.x << " " << at.z << " is not on a road";
        EXPECT_NEAR(hit.point.y, 0, 0.05f);
    }
}

TEST_F(FreeRoamPanels, PausingOfflineStopsTimeAndSoundAndResumingBringsBackTheStoredVolume) {
    Tap("Race Panel/Pause Button");
    EXPECT_TRUE(manager->IsPaused);
    EXPECT_EQ(world.timeScale(), 0);
    EXPECT_EQ(AudioListener::volume, 0);
    EXPECT_TRUE(manager->PausePanel->activeSelf() && manager->MiniMapMenu->activeSelf());
    EXPECT_FALSE(manager->RacePanel->activeSelf() || manager->MiniMap->activeSelf());
    EXPECT_FALSE(manager->MpDebugUI->activeSelf()) << "no moderator panel offline";
    EXPECT_EQ(manager->Source->clip, manager->OpenChatSFX);
    const Vec3 still = manager->PlayerCar->transform().position();
    world.StepSeconds(1);
    EXPECT_NEAR(Distance(manager->PlayerCar->transform().position(), still), 0, 1e-5f);

    Tap("Pause Panel/Resume Button");
    EXPECT_FALSE(manager->IsPaused);
    EXPECT_EQ(world.timeScale(), 1);
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.7f);
    EXPECT_TRUE(manager->RacePanel->activeSelf() && manager->MiniMap->activeSelf());
    EXPECT_FALSE(manager->PausePanel->activeSelf() || manager->MiniMapMenu->activeSelf());
}

TEST_F(FreeRoamPanels, AFastTravelButtonStopsTheCarOnItsPointAndDrivesOn) {
    // The car is given speed first, so that the low speed at the end shows that the travel stopped
    // it.
    manager->PlayerCar->GetComponent<Rigidbody>()->SetVelocity({10, 0, 0});
    const Quat turned = manager->PlayerCar->transform().rotation();
    Tap("Race Panel/Pause Button");
    Tap("Pause Panel/Fast Travel Button");
    EXPECT_TRUE(manager->FastTravelIsEnabled);
    Tap("Fast Travel Panel/Harbour Button");
    EXPECT_FALSE(manager->FastTravelUI->activeSelf());
    // No Resume tap comes before this: choosing a destination has to end the pause as well.
    EXPECT_FALSE(manager->IsPaused);
    const Vec3 at = manager->PlayerCar->transform().position();
    EXPECT_NEAR(at.x, 108, 0.5f);
    EXPECT_NEAR(at.z, -108, 0.5f);
    EXPECT_LT(glm::length(manager->PlayerCar->GetComponent<Rigidbody>()->velocity()), 1.0f);
    EXPECT_LT(Angle(manager->PlayerCar->transform().rotation(), turned), 1.0f) << "the heading stays";
}

TEST_F(FreeRoamPanels, ExitFromAnOfflinePauseStoresTheRoundedPlaceAndReachesTheMenu) {
    struct Case {
        Vec3 at;
        float yaw;
        int x, y, z, rotation;
    };
    // Halves go to the even neighbour.
    for (const Case& c : {Case{{10.5f, 2.4f, -7.5f}, 179.6f, 10, 2, -8, 180}, Case{{2.5f, 3.5f, 0}, 90, 2, 4, 0, 90}}) {
        // The Exit tap leaves the world in the menu scene, so each case loads the city again and
        // fetches its new manager.
        SetUp();
        // Placed while the pause holds the city still.
        Tap("Race Panel/Pause Button");
        manager->PlayerCar->transform().SetPositionAndRotation(c.at, Euler(0, c.yaw, 0));
        Tap("Pause Panel/Exit Button");
        // In the first case 10.5 is stored as 10, 2.4 as 2, -7.5 as -8 and the yaw 179.6 as 180.
        // In the second, 2.5 goes down to 2 while 3.5 goes up to 4, which tells this rounding from
        // one that sends halves up.
        EXPECT_EQ(Settings::GetInt("PositionX"), c.x);
        EXPECT_EQ(Settings::GetInt("PositionY"), c.y);
        EXPECT_EQ(Settings::GetInt("PositionZ"), c.z);
        EXPECT_EQ(Settings::GetInt("RotationY"), c.rotation);
        EXPECT_FALSE(Settings::HasKey("PositionXLR"));
        world.StepSeconds(1.5);  // the fade runs in real time while the pause holds the city
        EXPECT_EQ(world.activeScene().name(), "CarMenu");
        // The exit was made from a pause, so it must also undo the pause, or the menu would open
        // with time stopped and no sound.
        EXPECT_EQ(world.timeScale(), 1);
        EXPECT_FLOAT_EQ(AudioListener::volume, 0.7f);
    }
}

}  // namespace
