/*
 * Checks how track descriptions in JSON are read, refused and turned into scenes. One good
 * description serves as the base: it is read as it is, spoiled one value at a time, and written to
 * a temporary folder beside bad files for registration. A parse gives either a track or an empty
 * result with an error text that names the file, and for a bad value the field too.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "scenes/TrackDescription.h"
#include "scenes/TrackScene.h"
#include "support/TestWorld.h"

using namespace tolvan;
using namespace tolvan::scenes;
using Json = nlohmann::json;

namespace {

// Returns a new object on each call, so a test can alter its copy freely. Optional fields such as
// checkpointTime are left out.
Json GoodTrack() {
    return Json::parse(R"({
        "scene": "Fixture Track", "width": 12, "kerbWidth": 1, "wallHeight": 1.2, "wallOffset": 2,
        "points": [[0, 0, 0], [100, 0, 0], [100, 0, 100], [0, 0, 100]],
        "nodeSpacing": 12, "gridSlots": 6, "checkpoints": 6, "speedTraps": 3, "nightObjects": 4,
        "water": {"position": [20, -0.1, 60], "size": 50},
        "race": {"raceType": "Circuit", "laps": 3, "opponents": 3, "difficulty": "Easy", "reverse": 0},
        "rewards": [{"currency": 2500}, {"currency": 1200, "vehicleUnlock": "Lampo"}],
        "opponents": ["OpponentCars/Kit01"]
    })");
}

TEST(TrackDescription, EveryShippedTrackIsAccepted) {
    Resources::Initialise();
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Resources::Root() / "Tracks")) {
        // Other files in the folder are passed over and do not count.
        if (entry.path().extension() != ".json") continue;
        ++count;
        std::ifstream in(entry.path());
        // The empty second iterator stands for the end of the stream, so the whole file is read
        // into the string.
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        std::string error;
        auto track = ParseTrackDescriptionText(text, entry.path().string(), error);
        EXPECT_TRUE(track) << error;
        if (track) {
            EXPECT_FALSE(track->scene.empty());
        }
    }
    // Without this an empty folder would pass, since the loop would have checked nothing.
    EXPECT_GT(count, 0);
}

TEST(TrackDescription, ReadsEveryFieldOfAGoodDescription) {
    std::string error;
    auto track = ParseTrackDescription(GoodTrack(), "Fixture.json", error);
    ASSERT_TRUE(track) << error;
    EXPECT_EQ(track->scene, "Fixture Track");
    EXPECT_EQ(track->shape.controlPoints.size(), 4u);
    EXPECT_EQ(track->shape.controlPoints[2], Vec3(100, 0, 100));
    EXPECT_EQ(track->nightObjects, 4);
    ASSERT_TRUE(track->water);
    EXPECT_EQ(track->water->size, 50);
    EXPECT_EQ(track->race.opponents, 3);
    ASSERT_EQ(track->rewards.size(), 2u);
    // Only the second reward in the fixture names a vehicle, so this also shows that the entries
    // keep their order.
    EXPECT_EQ(track->rewards[1].vehicleUnlock, "Lampo");
    EXPECT_EQ(track->opponents, std::vector<std::string>{"OpponentCars/Kit01"});
}

// Each bad value is refused with the file and the field in the message.
TEST(TrackDescription, RefusesEachBadValueNamingTheField) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Json manyPoints = Json::array();
    // The 3000 points lie 0.002 radians apart on a circle of radius 100, about 0.2 units from one
    // to the next. Each one is a proper finite triple, so the refusal has to name the list as a
    // whole and not one of its elements.
    for (int i = 0; i < 3000; ++i) manyPoints.push_back({std::cos(i * 0.002) * 100, 0, std::sin(i * 0.002) * 100});
    // The place is a JSON pointer such as /points/1/0, while the message must write it as
    // points[1][0]. The expected text includes the quotation marks, so a message naming the whole
    // list does not match a case that expects one element.
    struct Case {
        const char* pointer;  // where the bad value goes
        Json value;
        const char* field;    // as the message must name it
    };
    // Several values are chosen to slip through a careless conversion. 4294967300 is 2^32 + 4 and
    // would shrink to the valid 4 in 32 bits; 18446744073709551615 is 2^64 - 1 and would become -1
    // as a signed number; 1e308 is finite as a double but too large for a float. Three equal
    // points make a line of no length, and the large square has sides of 38000, although no
    // coordinate in it exceeds 19000.
    const Case cases[] = {
        {"/checkpoints", 1000000000, "\"checkpoints\""},
        {"/checkpoints", -1, "\"checkpoints\""},
        {"/checkpoints", "6", "\"checkpoints\""},
        {"/speedTraps", 1000000000, "\"speedTraps\""},
        {"/speedTraps", 2.5, "\"speedTraps\""},
        {"/gridSlots", 100000, "\"gridSlots\""},
        {"/gridSlots", 0, "\"gridSlots\""},
        {"/nightObjects", 4294967300u, "\"nightObjects\""},
        {"/nightObjects", Json::parse("18446744073709551615"), "\"nightObjects\""},
        {"/points/1/0", 1e308, "\"points[1][0]\""},
        {"/points/1/2", inf, "\"points[1][2]\""},
        {"/points/3/1", nan, "\"points[3][1]\""},
        {"/points/0/1", "up", "\"points[0][1]\""},
        {"/points/2", Json::array({100, 0}), "\"points[2]\""},
        {"/points/2", Json::array({100, 0, 100, 4}), "\"points[2]\""},
        {"/points", Json::array({{0, 0, 0}, {10, 0, 0}}), "\"points\""},
        {"/points", Json::array({{5, 0, 5}, {5, 0, 5}, {5, 0, 5}}), "\"points\""},
        {"/points", Json::array({{-19000, 0, -19000}, {19000, 0, -19000}, {19000, 0, 19000}, {-19000, 0, 19000}}),
         "\"points\""},
        {"/points", manyPoints, "\"points\""},
        {"/points", "square", "\"points\""},
        {"/width", 0, "\"width\""},
        {"/width", -3, "\"width\""},
        {"/width", nan, "\"width\""},
        {"/width", 1e308, "\"width\""},
        {"/kerbWidth", -1, "\"kerbWidth\""},
        {"/wallHeight", inf, "\"wallHeight\""},
        {"/nodeSpacing", 0, "\"nodeSpacing\""},
        {"/checkpointTime", -4, "\"checkpointTime\""},
        {"/water/size", 0, "\"water.size\""},
        {"/water/position", Json::array({0, 0}), "\"water.position\""},
        {"/water", 5, "\"water\""},
        {"/race/laps", 0, "\"race.laps\""},
        {"/race/laps", 1000000000, "\"race.laps\""},
        {"/race/opponents", 1000, "\"race.opponents\""},
        {"/race/raceType", "Sprint", "\"race.raceType\""},
        {"/race/difficulty", 3, "\"race.difficulty\""},
        {"/race/reverse", 2, "\"race.reverse\""},
        {"/race", "Circuit", "\"race\""},
        {"/opponents/0", 5, "\"opponents[0]\""},
        {"/opponents", "OpponentCars/Kit01", "\"opponents\""},
        {"/rewards/0", 2500, "\"rewards[0]\""},
        {"/rewards/1/currency", -5, "\"rewards[1].currency\""},
        {"/rewards/1/vehicleUnlock", 7, "\"rewards[1].vehicleUnlock\""},
        {"/scene", 5, "\"scene\""},
        {"/scene", "", "\"scene\""},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh good track, so the one spoiled value is the only reason
        // for a refusal.
        Json track = GoodTrack();
        // Assigning through a pointer creates a missing member, which is how checkpointTime gets
        // into a fixture that has none.
        track[Json::json_pointer(c.pointer)] = c.value;
        // The value is cut to 60 characters because the 3000-point list would flood the trace.
        // Infinity and NaN are dumped as null, so the pointer is what identifies those cases.
        SCOPED_TRACE(std::string(c.pointer) + " = " + c.value.dump().substr(0, 60));
        std::string error;
        EXPECT_FALSE(ParseTrackDescription(track, "Tracks/Fixture.json", error));
        EXPECT_NE(error.find("Tracks/Fixture.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }

    Json noScene = GoodTrack();
    // A missing field cannot be written as a row of the table, so it is tried separately.
    noScene.erase("scene");
    std::string error;
    EXPECT_FALSE(ParseTrackDescription(noScene, "Tracks/Fixture.json", error));
    EXPECT_NE(error.find("\"scene\""), std::string::npos) << error;
    // The texts are an empty file, valid JSON that is not an object, a description cut off halfway
    // and a broken literal. These enter through the text parser, since they cannot be prepared as
    // a description object.
    for (const char* text : {"", "[1, 2, 3]", "{\"scene\": \"X\", \"points\": [[0,0,0],", "nul"}) {
        EXPECT_FALSE(ParseTrackDescriptionText(std::string_view(text), "Tracks/Fixture.json", error)) << text;
        EXPECT_NE(error.find("Tracks/Fixture.json"), std::string::npos) << error;
    }
}

// A refused file is left out of the scenes with one line naming it, and the others load.
TEST(TrackDescription, ARefusedTrackFileIsNotRegistered) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("tolvan-tracks-" + std::to_string(::getpid()));
    fs::create_directories(root / "Tracks");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(root / "Tracks" / "Good.json") << GoodTrack().dump();
    Json bad = GoodTrack();
    bad["scene"] = "Fixture Bad Track";
    bad["speedTraps"] = 1000000000;
    std::ofstream(root / "Tracks" / "Bad.json") << bad.dump();
    std::ofstream(root / "Tracks" / "Broken.json") << "{\"scene\": ";

    Resources::SetRoot(root);
    // Opened before the registration, because that is when the refusals are logged.
    LogCapture log;
    std::vector<std::string> names = RegisterTrackScenes();
    Resources::Initialise();
    // Comparing the whole list shows that neither the bad nor the broken file added a name, and
    // that they did not stop the good one.
    EXPECT_EQ(names, std::vector<std::string>{"Fixture Track"});
    EXPECT_TRUE(log.Contains((root / "Tracks" / "Bad.json").string()));
    EXPECT_TRUE(log.Contains("\"speedTraps\""));
    EXPECT_FALSE(World::HasScene("Fixture Bad Track"));

    tolvan::testing::TestWorld world;
    world.LoadSceneNow("Fixture Track");
    // Registration alone could succeed with an unusable scene, so the good track is loaded and
    // must contain its race manager.
    EXPECT_NE(world.Find("RaceManager"), nullptr);
    fs::remove_all(root);
}

}  // namespace
