#pragma once
// A drivable car built from a real car description, with the garage's components, in a
// headless world: what the race spawns, without the race.
#include <gtest/gtest.h>

#include <string>

#include "garage/CarSetup.h"
#include "garage/GarageHooks.h"
#include "garage/PerformanceLoader.h"
#include "garage/TuningLoader.h"
#include "platform/assets/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "platform/vehicle/VehicleController.h"
#include "support/TestWorld.h"

namespace garagetest {

using namespace tolvan;

inline nlohmann::json CarDefinition(const std::string& name) {
    Resources::Initialise();
    auto definition = Resources::LoadJson("PlayerVehicles/" + name + ".json");
    EXPECT_TRUE(definition.has_value()) << name;
    return definition ? *definition : nlohmann::json::object();
}

// Built in one batch, so the controller wakes with the garage's components in place.
inline SceneObject& SpawnCar(World& world, const nlohmann::json& definition, const std::string& name = "Car") {
    Vrak::InstallGarageHooks();
    World::AwakeBatch batch(world);
    SceneObject& root = world.CreateObject(name);
    BuildVehicle(root, definition);
    Vrak::AddCarSetup(root, definition);
    return root;
}

inline bool Active(const SceneObject& car, const std::string& path) {
    const Transform* t = car.transform().Find(path);
    return t && t->gameObject().activeSelf();
}

}  // namespace garagetest
