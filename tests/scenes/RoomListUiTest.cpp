// The menu's room-list window as the scene builder places it.
#include <gtest/gtest.h>

#include "common/Keys.h"
#include "online/ShowAndJoinRoom.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "scenes/RoomListUi.h"
#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::testing::TestWorld;

namespace {

TEST(RoomListWindow, HasItsRowsNoticeAndControlsAndRunsOnlyOnline) {
    // Each pass builds its own world. The key is stored after the world is made, since a new world
    // starts the shared store afresh, and before the window is built, because the build depends on
    // it.
    for (int online : {0, 1}) {
        TestWorld world;
        Vrak::Keys::Set(Vrak::Keys::kMultiplayer, online);
        SceneObject& canvas = world.CreateObject("Canvas");
        ShowAndJoinRoom& list = scenes::BuildRoomList(world, world.activeScene(), canvas);
        // Both lists are held to the expected row count, so the loop below cannot pass merely by
        // walking an empty list.
        EXPECT_EQ(list.RoomName.size(), static_cast<size_t>(scenes::kRoomRows));
        EXPECT_EQ(list.RoomObject.size(), list.RoomName.size());
        for (auto& row : list.RoomObject) {
            EXPECT_TRUE(row->GetComponent<Button>());
            EXPECT_EQ(row->transform().parent(), &list.RoomUI->transform());
        }
        EXPECT_TRUE(list.NoRoomtext);
        EXPECT_EQ(list.RoomUI->transform().parent(), &canvas.transform());
        // The script's enabled flag and its panel's active flag are separate switches, so both are
        // checked against the key.
        EXPECT_EQ(list.enabled(), online == 1);
        EXPECT_EQ(list.RoomUI->activeSelf(), online == 1);

        // Offline there are no rooms: a refresh shows the notice and a row press joins nothing.
        list.ShowAndRefreshList();
        EXPECT_TRUE(list.NoRoomtext->activeSelf());
        list.RoomObject[0]->GetComponent<Button>()->Press();
        EXPECT_EQ(list.RoomUI->activeSelf(), online == 1);
    }
}

}  // namespace
