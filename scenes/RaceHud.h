#pragma once
// The race HUD of a track scene, made in code at the 1920x1080 reference size: the canvas,
// the panels of every race state and their texts and buttons, the fade, the minimap, the
// direction arrow and the wreck notice, wired into RaceUI, TotaledUI and the race session.
namespace tolvan {
class World;
class Scene;
}  // namespace tolvan

#include <string>

namespace tolvan::scenes {

// The markers over cars: own and other players' map pointers and the floating name tag.
inline const std::string kPlayerPointer = "Markers/PlayerPointer";
inline const std::string kOpponentPointer = "Markers/OpponentPointer";
inline const std::string kNameTag = "Markers/RacerName";
// The map pointers hover 25 m over the cars on a layer of their own: the minimap camera draws
// it, every camera of the world view leaves it out.
inline constexpr int kMinimapLayer = 9;
inline constexpr int kWorldViewMask = ~(1 << kMinimapLayer);
void RegisterMarkerTemplates();

// Call after the scene's race session exists, so the minimap and markers reach it too.
void BuildRaceHud(World& world, Scene& scene);

}  // namespace tolvan::scenes
