#pragma once
// The garage's side of a drivable car, from its description: the body-kit parts found
// among the car's named children, the identity and body-kit loader, the performance
// loader with the car's level tables, and the damage model the chassis armour adds to.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/CarKeys.h"
#include "platform/engine/Ref.h"

namespace tolvan {
class SceneObject;
class MeshRenderer;
}

namespace Vrak {

struct BodyKitParts {
    using PartList = std::vector<tolvan::Ref<tolvan::SceneObject>>;
    // By category in the order of the keys; the wheels entry is the front-right corner.
    PartList lists[CarKeys::kBodyPartCount];
    PartList wheelsFL, wheelsRL, wheelsRR;
};

// Parts are the children of "Body" named category and number ("FrontBumper_2"), and the
// rim sets of each wheel model ("Wheels/FrontLeftWheelModel/Rim_1"), in number order.
BodyKitParts FindBodyKitParts(tolvan::SceneObject& car);

// The pieces of a car that take paint: the body pieces in the car's paint colour, the
// "Glass" piece, and every rim of every wheel.
struct PaintPieces {
    std::vector<tolvan::Ref<tolvan::MeshRenderer>> body;
    tolvan::Ref<tolvan::MeshRenderer> glass;
    std::vector<tolvan::Ref<tolvan::MeshRenderer>> rims;
};
PaintPieces FindPaintPieces(tolvan::SceneObject& car, const nlohmann::json& definition);
// A flat glow on the ground under a car built from `definition`, hidden, with its own material.
tolvan::SceneObject& AddNeonGlow(tolvan::SceneObject& car, const nlohmann::json& definition);

// Adds the garage's components to a car built from `definition`; its "garage" section
// gives the car index, the car name and the per-level tables.
void AddCarSetup(tolvan::SceneObject& car, const nlohmann::json& definition);

}  // namespace Vrak
