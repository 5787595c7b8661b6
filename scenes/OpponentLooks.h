#pragma once
// Random looks for a computer-driven kit car: body-kit variants and rim sets built from its
// body size, a random paint with livery and glow shared by its painted pieces, random rims
// and glass, and a random neon or a shadow under it. Every draw comes from the world's
// seeded generator on the car's first frame, so one seed gives every opponent one look.
#include <nlohmann/json.hpp>

#include "platform/engine/SceneObject.h"

namespace tolvan::scenes {

// `root` is a kit car whose "Body", "Cabin" and "Wheel Models" are built; `car` its description.
void AddOpponentLooks(SceneObject& root, const nlohmann::json& car);

}  // namespace tolvan::scenes
