#pragma once
// Fits a prop with its impact sounds: a soft or hard knock when something hits it, or, for
// a trigger volume, a sound when something drives into it.
#include <string>

namespace tolvan {
class SceneObject;
}

namespace Vrak {
void AddCrashSound(tolvan::SceneObject& prop);
void AddCollisionSound(tolvan::SceneObject& trigger, const std::string& clip);
}  // namespace Vrak
