#pragma once
// The scenes a plain start goes through before the main menu, in the order and under the
// names of assets/Menu/Startup.json: the music, the developer's message, the intro, the
// showcase car, the rewarded-video offer and the first-run profile.
#include <string>

namespace tolvan::scenes {

// Registers the chain; false, with a log line, when its description is missing.
bool RegisterStartupScenes();
// The chain's first scene; empty when the chain is not registered.
std::string FirstStartupScene();

}  // namespace tolvan::scenes
