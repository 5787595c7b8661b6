#pragma once
// The pieces of a roaming map's HUD and services that its session manager drives, wired
// the same way on the city and on the laser-race map.
#include <memory>
#include <vector>

#include "platform/engine/Ref.h"

namespace tolvan {
class SceneObject;
class Material;
class Texture;
class VehicleCamera;
class VehicleDashboard;
}  // namespace tolvan
namespace Vrak {
class MinimapFollowTarget;
}
class RandomWeather;
class RoamSession;

namespace tolvan::scenes {

struct RoamSessionPieces {
    std::vector<Ref<SceneObject>> nightGroups;  // one may be shown at night
    Ref<::RandomWeather> weather;
    std::shared_ptr<Material> mapMaterial;       // shows the minimap camera's picture
    std::shared_ptr<Texture> mapTexture;
    Ref<SceneObject> minimap;
    Ref<Vrak::MinimapFollowTarget> mapCamera;
    Ref<SceneObject> mirror, voiceChat, racePanel, chatButton;
    Ref<VehicleCamera> vehicleCamera;
    Ref<VehicleDashboard> dashboard;
};

// The menu it leaves to, the name tag and pointer templates and the pieces above.
void WireRoamSession(RoamSession& manager, const RoamSessionPieces& pieces);

}  // namespace tolvan::scenes
