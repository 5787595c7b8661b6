/*
 * Start reads the stored mode once and takes one of two ways, online or offline; both end with
 * this component destroyed, alone or along with its object.
 */
#include "online/MultiplayerRaceOptimizer.h"

#include "common/Keys.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

using namespace tolvan;
namespace Keys = Vrak::Keys;

void MultiplayerRaceOptimizer::Start() {
    World& world = gameObject().world();
    Multiplayer = Keys::Get(Keys::kMultiplayer) == 1;
    if (Multiplayer) {
        for (const auto& c : MultiplyaerScripts)
            if (c) c->SetEnabled(true);
        if (view) view->SetEnabled(true);
        world.Destroy(*this);
        return;
    }
    if (view) world.Destroy(*view);
    world.Destroy(gameObject());
}
