#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "scenes/PlayerCarTemplates.h"

using namespace tolvan;

namespace {

// A player car file with a bad value is left out with one line naming the file and the
// field, and the good cars beside it are registered.
TEST(PlayerCarTemplates, ACarFileWithABadValueIsNotRegistered) {
    namespace fs = std::filesystem;
    Resources::Initialise();
    auto good = Resources::LoadJson("PlayerVehicles/DefaultCar");
    ASSERT_TRUE(good);
    const fs::path root = fs::temp_directory_path() / ("tolvan-cars-" + std::to_string(::getpid()));
    fs::create_directories(root / "PlayerVehicles");
    std::ofstream(root / "PlayerVehicles" / "FixtureGoodCar.json") << good->dump();
    nlohmann::json bad = *good;
    bad["body"]["mass"] = -5;
    std::ofstream(root / "PlayerVehicles" / "FixtureBadCar.json") << bad.dump();

    Resources::SetRoot(root);
    LogCapture log;
    std::vector<std::string> names = scenes::RegisterPlayerCarTemplates();
    Resources::Initialise();
    fs::remove_all(root);

    EXPECT_EQ(names, std::vector<std::string>{"FixtureGoodCar"});
    EXPECT_TRUE(World::HasTemplate("PlayerVehicles/FixtureGoodCar"));
    EXPECT_FALSE(World::HasTemplate("PlayerVehicles/FixtureBadCar"));
    EXPECT_TRUE(log.Contains((root / "PlayerVehicles" / "FixtureBadCar.json").string()));
    EXPECT_TRUE(log.Contains("\"body.mass\""));
}

}  // namespace
