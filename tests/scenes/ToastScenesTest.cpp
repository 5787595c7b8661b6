/*
 * Shows a friend notification in the menu, a race and the city, one after another in the same
 * world, and follows its window from sliding in to being hidden. The view controller is looked up
 * afresh in each scene and handed a message, and the toast is checked after three frames and again
 * four seconds later.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/MenuScene.h"
#include "scenes/SceneCatalog.h"
#include "social/friends/CorvinViewController.h"
#include "social/friends/NotificationViewController.h"
#include "support/MenuScreens.h"
#include "support/TestWorld.h"

namespace {

using namespace tolvan;

// The friends' toast lives on the profile's kept canvas: it slides in over the menu, a race
// and the city alike, above every canvas of the scene.
TEST(ToastScenes, TheToastSlidesInOverTheMenuARaceAndTheCity) {
    Log::SetQuiet(true);
    Resources::Initialise();
    scenes::RegisterAll();
    tolvan::testing::TestWorld world(1.0f / 30.0f);
    EventSystem::Of(world).SetScreenSize({1280, 720});
    tolvan::testing::MarkMenuPopupsSeen();
    for (const std::string& scene : {std::string(scenes::kMenuScene), std::string("Ovalis"), std::string("FreeRoaming")}) {
        SCOPED_TRACE(scene);
        world.LoadSceneNow(scene);
        world.StepFrames(3);
        ASSERT_EQ(world.activeScene().name(), scene);
        // Passing true finds the controller even if its object is switched off.
        auto* host = world.FindObjectOfType<Corvin::CorvinViewController>(true);
        ASSERT_NE(host, nullptr) << "the profile's object is kept from the first scene";
        host->ShowNotification({"", "Driver3", "see you at the meet"});
        world.StepFrames(3);
        auto* toast = world.FindObjectOfType<Corvin::NotificationViewController>(true);
        ASSERT_NE(toast, nullptr);
        ASSERT_TRUE(toast->WindowObject->activeInHierarchy());
        // Three frames are a tenth of a second; by then the window must have left TopPositionY and
        // moved downwards.
        EXPECT_LT(toast->RTransform->anchoredPosition.y, toast->TopPositionY);
        EXPECT_EQ(toast->Title->text, "Driver3");
        const Canvas* own = toast->RTransform->canvas();
        ASSERT_NE(own, nullptr);
        for (const Canvas* other : world.FindObjectsOfType<Canvas>()) {
            // Only canvases that sort as layers are compared, and the order must be strictly
            // greater, because a tie would not put the toast on top.
            if (other != own && other->sortsAsLayer()) {
                EXPECT_GT(own->sortingOrder, other->sortingOrder) << other->gameObject().name();
            }
        }
        // By now the slide must be over and the window switched off, which also leaves it hidden
        // before the next scene's turn.
        world.StepSeconds(4);
        EXPECT_FALSE(toast->IsInAmination);
        EXPECT_FALSE(toast->WindowObject->activeSelf());
    }
}

}  // namespace
