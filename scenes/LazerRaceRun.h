#pragma once
// The laser race from the command line: with the autopilot the car follows the guide line
// from pad to pad, circles on each on the handbrake to fill it by drifting, and drives home
// through the gate. A headless run prints each pad's fill time and the verdict with the
// keys it wrote.
namespace tolvan {
class World;
class SceneObject;
}  // namespace tolvan
class LazerRaceManager;

namespace tolvan::scenes {

// Gives the race's car an autopilot that follows the manager's guide line.
void FitLazerRacePilot(SceneObject& car, LazerRaceManager& manager);
// Watches the run in the loaded (or next) "LazerRace" scene; `quitAfter`: the game ends a
// moment after the verdict.
void WatchLazerRace(World& world, bool quitAfter);

}  // namespace tolvan::scenes
