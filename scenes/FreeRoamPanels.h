#pragma once
// The city's pause menu, fast-travel panel, room chat and moderator panel, wired to its
// session manager. Kept apart from the city's streets and weather.
#include <memory>

#include <nlohmann/json.hpp>

namespace tolvan {
class World;
class Scene;
class SceneObject;
class Material;
}  // namespace tolvan
class RoamSession;

namespace tolvan::scenes {

struct FreeRoamHud {
    SceneObject& canvas;
    SceneObject& racePanel;  // hidden while paused
    SceneObject& chatButton;
    SceneObject& minimap;
    std::shared_ptr<Material> mapMaterial;  // the minimap camera's picture, shown large while paused
};

// `city` gives the fast-travel points ("fastTravel": names and x, z on the roads).
void BuildFreeRoamPanels(World& world, Scene& scene, const nlohmann::json& city, FreeRoamHud hud, RoamSession& manager);

}  // namespace tolvan::scenes
