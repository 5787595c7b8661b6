#pragma once
// The laser-race map, one description under assets/LazerRace built into two scenes: the
// timed episodes ("LazerRace", run by LazerRaceManager) and the same district to drive
// freely ("LazerRaceFreeRoam", run by FreeRoamManager). A night district: a loop road with
// broad bends round a street grid with plazas, glowing kerbs, the start gate and the
// episodes' energy pads.
#include <string>

#include <nlohmann/json.hpp>

namespace tolvan {
class World;
class Scene;
}  // namespace tolvan

namespace tolvan::scenes {

inline const std::string kLazerRaceScene = "LazerRace";
inline const std::string kLazerRaceFreeRoamScene = "LazerRaceFreeRoam";

// Registers both scenes; false when the description cannot be read.
bool RegisterLazerRaceScenes();
void BuildLazerRaceScene(World& world, Scene& scene, const nlohmann::json& map, bool episodes);

}  // namespace tolvan::scenes
