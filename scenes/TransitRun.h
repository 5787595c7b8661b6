#pragma once
// A run without a window started at the race-room transit: it follows the game from the
// transit into the race it leads to and, once the player's race is over, prints the
// standings and the result as a race from the command line does, and ends the run.
#include "platform/engine/Ref.h"

namespace tolvan {
class World;
class SceneObject;
}  // namespace tolvan

namespace tolvan::scenes {

class TransitRun {
public:
    explicit TransitRun(World& world);
    // A run that ends before its race does (a script's quit, the frame limit) prints the
    // race as it stands; the room is left.
    ~TransitRun();
    TransitRun(const TransitRun&) = delete;
    TransitRun& operator=(const TransitRun&) = delete;

private:
    World& world_;
    Ref<SceneObject> holder_;
};

}  // namespace tolvan::scenes
