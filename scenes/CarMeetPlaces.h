#pragma once
// The car meets of a free-roam map: three street-race volumes on its loop road (one across
// the lane the autopilot drives, two in lay-bys at the road's edge), the cover and
// special-event volumes under the session's two meet markers, and the invitation panel on
// the HUD, all wired to the scene's `CarMeeting`. Built after the HUD's fade, which it keeps
// on top.
#include <nlohmann/json.hpp>

namespace tolvan {
class World;
class Scene;
}  // namespace tolvan
class RoamSession;

namespace tolvan::scenes {

inline const std::string kMeetData = "FreeRoam/CarMeets";

// `roadWidth`: the loop road's width in metres.
void PlaceCarMeets(World& world, Scene& scene, RoamSession& manager, float roadWidth);

}  // namespace tolvan::scenes
