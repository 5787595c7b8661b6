#pragma once
// The showroom's backdrops: each a room round the turntable with its lights, the
// reflection its cars then mirror and its ambient sound; the control that steps through
// them; and the ambient object, heard only while the music is quiet.
#include <nlohmann/json_fwd.hpp>

#include "platform/core/math.h"
#include "platform/render/Color.h"

class ChangeEnvironment;

namespace tolvan {
class Scene;
class SceneObject;
class World;
}  // namespace tolvan

namespace tolvan::scenes {

// The backdrops of the menu's "backdrops" list on owner's `ChangeEnvironment`, the first shown.
ChangeEnvironment& BuildBackdrops(World& world, Scene& scene, SceneObject& owner, const nlohmann::json& menu, Vec3 turntable,
                                  Color accent);

// "BACKDROP" with its name between two arrows, on the panel at offset (bottom anchored).
void BackdropControl(SceneObject& panel, ChangeEnvironment& environments, Vec2 offset);

}  // namespace tolvan::scenes
