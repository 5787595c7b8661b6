// Fuzzes the player car loader: any bytes go in; a definition it accepts is built into a car
// in a world and stepped. Nothing may throw, crash or run away.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/vehicle/VehicleBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tolvan;
    static World& world = [] () -> World& {
        Log::SetQuiet(true);
        static World w(1);
        return w;
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto definition = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (definition.is_discarded()) return 0;
    if (!CheckVehicleDefinition(definition, "fuzz").empty()) return 0;
    SceneObject& car = world.CreateObject("Car");
    if (BuildVehicle(car, definition)) world.StepFrames(3, 0.02f);
    world.DestroyImmediate(car);
    return 0;
}
