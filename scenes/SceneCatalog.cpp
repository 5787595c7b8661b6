#include "scenes/SceneCatalog.h"

#include "platform/engine/World.h"

namespace tolvan::scenes {

void RegisterAll() {}

std::string StartScene() {
    auto names = World::RegisteredScenes();
    return names.empty() ? std::string() : names.front();
}

}  // namespace tolvan::scenes
