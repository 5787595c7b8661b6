#pragma once
// The scene builders' shared 3D pieces: plain blocks for rooms and sets, and car models
// kept to their looks for showrooms.
#include <string>

#include "platform/core/math.h"
#include "platform/render/Color.h"

namespace tolvan {
class Scene;
class SceneObject;
class World;
}  // namespace tolvan

namespace tolvan::scenes {

// A box of that size at a local position, lit or unlit, in a material of its own.
SceneObject& Block(SceneObject& parent, const std::string& name, Vec3 position, Vec3 size, Color color, bool unlit = false);
// The same at the scene's top level when there is no parent.
SceneObject& Block(World& world, Scene& scene, SceneObject* parent, const std::string& name, Vec3 position, Vec3 size,
                   Color color, bool unlit = false);

// Leaves only the meshes and their renderers under root: a car shown, not driven, needs
// none of its body, wheels, sounds or input.
void StripToLooks(World& world, SceneObject& root);

}  // namespace tolvan::scenes
