// An online visit's RACE from the shipped menu: it waits for the room service, makes the
// track's room, loads the track and races in it with the player's car (the room was
// once asked for before the list had connected, and the track stayed empty).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "menus/MenuManager.h"
#include "menus/OptionsForAndroid.h"
#include "platform/input/Input.h"
#include "platform/net/Network.h"
#include "platform/net/Reachability.h"
#include "platform/net/RoomServer.h"
#include "race/RaceManager.h"
#include "scenes/MenuScene.h"
#include "support/MenuScreens.h"
#include "support/ScreenTaps.h"
#include "support/TestWorld.h"

using namespace tolvan;

namespace {

TEST(MenuOnlineRace, RaceWaitsForTheServiceThenRacesInTheTracksRoomWithACar) {
    Log::SetQuiet(true);
    tolvan::testing::TestWorld world{1.0f / 60.0f};
    tolvan::testing::PrepareMenuScreens(world);
    RoomServerOptions o;
    o.port = 0;
    RoomServer server(o);
    ASSERT_TRUE(server.Start());
    Network::SetServerAddress("127.0.0.1:" + std::to_string(server.port()));
    Network::SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);  // the named service answers
    auto pump = [&](double seconds, const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until && !done()) {
            server.Service(0);
            world.StepFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    Settings::SetInt("Multiplayer", 1);  // as the last visit left it, or `tolvan --online`
    world.LoadSceneNow(scenes::kMenuScene);
    world.StepFrames(3);
    ASSERT_TRUE(Vrak::MenuManager::instance && Vrak::MenuManager::instance->OptionsScript->Multiplayer);
    // Pressed at once, before the room list has connected.
    tolvan::testing::TapWidget(world, tolvan::testing::ShownWidget(world, "Menu UI", "Room List/Close Button"), "Close");
    tolvan::testing::TapWidget(world, tolvan::testing::ShownWidget(world, "Menu UI", "Main Panel/Race Button"), "RACE");
    tolvan::testing::TapWidget(world, tolvan::testing::ShownWidget(world, "Menu UI", "Track Select Panel/Race Button"), "RACE");
    ASSERT_TRUE(pump(10, [&] { return world.activeScene().name() == "Ovalis"; }));
    EXPECT_TRUE(Network::InRoom());
    ASSERT_TRUE(pump(8, [] { return Vrak::RaceManager::instance && Vrak::RaceManager::instance->_PlayerCar; }))
        << "the player's car is on the grid of the online race";
    EXPECT_EQ(Settings::GetInt("Multiplayer", -1), 1);
    Network::Client().Disconnect();
    Network::SetServerAddress("");
    Network::SetReachabilityOverride(NetworkReachability::NotReachable);
    Input::state().Reset();
    Log::SetQuiet(false);
}

}  // namespace
