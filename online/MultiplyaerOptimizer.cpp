/*
 * Start reads the stored mode once and runs one branch, which skips empty references and destroys
 * this component last.
 */
#include "online/MultiplyaerOptimizer.h"

#include "common/Keys.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

using namespace tolvan;
namespace Keys = Vrak::Keys;

void MultiplyaerOptimizer::Start() {
    World& world = gameObject().world();
    Multiplayer = Keys::Get(Keys::kMultiplayer) == 1;
    // Offline the SinglePlayerScripts are not touched: they keep the enabled state the scene gave
    // them.
    if (!Multiplayer) {
        for (const auto& c : MultiplyaerScripts)
            if (c) world.Destroy(*c);
        if (view) world.Destroy(*view);
        world.Destroy(*this);
        return;
    }
    for (const auto& c : MultiplyaerScripts)
        if (c) c->SetEnabled(true);
    for (const auto& c : SinglePlayerScripts)
        if (c) world.Destroy(*c);
    if (view) view->SetEnabled(true);
    world.Destroy(*this);
}
