/*
 * Checks which car definitions CheckVehicleDefinition accepts and what BuildVehicle does with one
 * that is refused. An empty string from the checker means accepted; other text is the error
 * message, which the tests search for the file path and the quoted field path. The refusal cases
 * start from DefaultCar and spoil one value at a time, so that car must itself be valid for a
 * refusal to prove anything. The last test hands a spoiled car to BuildVehicle and looks at both
 * the object and the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "platform/vehicle/VehicleController.h"
#include "support/TestWorld.h"

namespace tolvan {
namespace {

using Json = nlohmann::json;

// A failed load comes back as null JSON rather than as an error, so a caller that depends on the
// content has to check it, as the refusal test does with is_object().
Json ShippedCar(const std::string& name) {
    Resources::Initialise();
    auto car = Resources::LoadJson("PlayerVehicles/" + name);
    return car ? *car : Json();
}

TEST(VehicleDefinition, EveryShippedCarIsAccepted) {
    Resources::Initialise();
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Resources::Root() / "PlayerVehicles")) {
        if (entry.path().extension() != ".json") continue;
        ++count;
        EXPECT_EQ(CheckVehicleDefinition(ShippedCar(entry.path().stem().string()), entry.path().string()), "");
    }
    // Without this, a folder holding no .json file would pass with nothing checked.
    EXPECT_GT(count, 0);
}

// Each bad value is refused with the file and the field named: such a car is never built,
// so it can neither race on defaults nor blow its physics apart.
TEST(VehicleDefinition, RefusesEachBadValueNamingTheField) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* pointer;
        Json value;
        // Dotted path as the message spells it, quotes included: "body" with its closing quote is
        // not matched by a message about "body.mass".
        const char* field;
    };
    // 1e30 is finite, so refusing it takes a range check and not just a finiteness check.
    // 4294967298 is 2^32 + 2: cut to 32 bits it becomes 2, so it has to be judged before it is
    // narrowed.
    const Case cases[] = {
        {"/body/mass", 0, "\"body.mass\""},
        {"/body/mass", -1300, "\"body.mass\""},
        {"/body/mass", nan, "\"body.mass\""},
        {"/body/mass", "heavy", "\"body.mass\""},
        {"/body/size", Json::array({1.8, 0.55}), "\"body.size\""},
        {"/body/size/1", 0, "\"body.size[1]\""},
        {"/body/size/2", -4.2, "\"body.size[2]\""},
        {"/body/size/0", inf, "\"body.size[0]\""},
        {"/body/center", "middle", "\"body.center\""},
        {"/body/centerOfMass/1", 1e30, "\"body.centerOfMass[1]\""},
        {"/body/color", Json::array({0.8, 0.1}), "\"body.color\""},
        {"/body/color/0", 7, "\"body.color[0]\""},
        {"/body", 5, "\"body\""},
        {"/wheels/radius", 0, "\"wheels.radius\""},
        {"/wheels/radius", -0.34, "\"wheels.radius\""},
        {"/wheels/width", 0, "\"wheels.width\""},
        {"/wheels/mass", 0, "\"wheels.mass\""},
        {"/wheels/suspensionDistance", -0.2, "\"wheels.suspensionDistance\""},
        {"/wheels/spring", -35000, "\"wheels.spring\""},
        {"/wheels/damper", nan, "\"wheels.damper\""},
        {"/wheels/frontHalfTrack", 0, "\"wheels.frontHalfTrack\""},
        {"/wheels/rearZ", inf, "\"wheels.rearZ\""},
        {"/wheels/rimSets", 0, "\"wheels.rimSets\""},
        {"/wheels/rimSets", 4294967298u, "\"wheels.rimSets\""},
        {"/wheels/sidewaysFriction", Json{{"stiffness", -1}}, "\"wheels.sidewaysFriction.stiffness\""},
        {"/engine/drive", "4WD", "\"engine.drive\""},
        {"/engine/torque", -320, "\"engine.torque\""},
        {"/engine/minRPM", 0, "\"engine.minRPM\""},
        {"/engine/maxRPM", 500, "\"engine.maxRPM\""},
        {"/engine/gears", 0, "\"engine.gears\""},
        {"/engine/gears", 2.5, "\"engine.gears\""},
        {"/engine/topSpeed", 0, "\"engine.topSpeed\""},
        {"/engine/finalRatio", 0, "\"engine.finalRatio\""},
        {"/engine/revLimiter", 1, "\"engine.revLimiter\""},
        {"/handling/steerAngle", 400, "\"handling.steerAngle\""},
        {"/handling/downforce", -20, "\"handling.downforce\""},
        {"/extras/nitrous", "yes", "\"extras.nitrous\""},
        {"/extras/decelerationFlameMode", 9, "\"extras.decelerationFlameMode\""},
        {"/sound/maxPitch", 0, "\"sound.maxPitch\""},
        {"/sound/maxVolume", 3, "\"sound.maxVolume\""},
        {"/sound/engine", 5, "\"sound.engine\""},
        {"/camera/hood", Json::array({0, 0.75}), "\"camera.hood\""},
        {"/camera/distance", nan, "\"camera.distance\""},
        {"/parts/0", "Chassis", "\"parts[0]\""},
        {"/parts/0/name", 3, "\"parts[0].name\""},
        {"/parts/0/size/0", 0, "\"parts[0].size[0]\""},
        {"/parts/0/active", "no", "\"parts[0].active\""},
        {"/parts", Json::object(), "\"parts\""},
        {"/name", 12, "\"name\""},
    };
    const Json good = ShippedCar("DefaultCar");
    ASSERT_TRUE(good.is_object());
    for (const Case& c : cases) {
        Json car = good;
        // Assigning through a JSON pointer creates object members that are absent, so a case also
        // works for a field that DefaultCar leaves out.
        car[Json::json_pointer(c.pointer)] = c.value;
        // dump() writes NaN and infinity as null, so those cases show up as "= null" in the trace.
        SCOPED_TRACE(std::string(c.pointer) + " = " + c.value.dump());
        const std::string error = CheckVehicleDefinition(car, "PlayerVehicles/Fixture.json");
        EXPECT_NE(error.find("PlayerVehicles/Fixture.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
    // A section left out altogether is refused under its own name, not under that of a field
    // inside it.
    for (const char* section : {"body", "wheels"}) {
        Json car = good;
        car.erase(section);
        EXPECT_NE(CheckVehicleDefinition(car, "Fixture.json").find(std::string("\"") + section + "\""), std::string::npos);
    }
    EXPECT_NE(CheckVehicleDefinition(Json::array(), "Fixture.json"), "");
}

TEST(VehicleDefinition, ACarWithABadValueIsNotBuilt) {
    testing::TestWorld world;
    Json car = ShippedCar("DefaultCar");
    car["wheels"]["radius"] = 0;
    LogCapture log;
    SceneObject& root = world.CreateObject("Broken");
    // A refusal shows in the return value, in the log and in an object that carries neither
    // controller nor body afterwards.
    EXPECT_FALSE(BuildVehicle(root, car));
    EXPECT_EQ(root.GetComponent<VehicleController>(), nullptr);
    EXPECT_EQ(root.GetComponent<Rigidbody>(), nullptr);
    EXPECT_TRUE(log.Contains("\"wheels.radius\""));
}

}  // namespace
}  // namespace tolvan
