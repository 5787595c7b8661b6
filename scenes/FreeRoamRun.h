#pragma once
// Free roam from the command line: offline the city loads at once; online the room of the
// city is joined (or made) as the menu's free-roam launch does it, and the city loads at
// once. With the autopilot the player's car drives round the city's loop. A line every
// ten seconds of game time says where the car is and whom it sees. A street race accepted
// online is followed through the race-room transit into its race, as a run started there.
// Started at the developer lobby, the run watches the test ground the lobby leads to.
#include <optional>
#include <string>

#include "platform/engine/Ref.h"
#include "scenes/TransitRun.h"

namespace tolvan {
class World;
}

namespace tolvan::scenes {

struct FreeRoamOptions {
    std::string scene;
    bool online = false;
    bool autopilot = false;
};

bool IsFreeRoamScene(const std::string& scene);

// Lives as long as the run: when it goes, the stored mode switch is put back as it was and
// the room is left.
class FreeRoamRun {
public:
    FreeRoamRun(World& world, const FreeRoamOptions& options);
    ~FreeRoamRun();
    FreeRoamRun(const FreeRoamRun&) = delete;
    FreeRoamRun& operator=(const FreeRoamRun&) = delete;

private:
    World& world_;
    int wasOnline_;
    bool online_;
    Ref<SceneObject> holder_;
    std::optional<TransitRun> transit_;  // once an accepted street race reaches the transit
};

}  // namespace tolvan::scenes
