#pragma once
// The small screen scripts in the scenes that carry them: the menu's credits panel, the
// screen settings of the start-up chain and the tracks, and the developer title screen
// "Title" with its START button, which opens "MainScena" and so the start-up chain.
#include "platform/engine/World.h"

namespace Vrak {
class MenuManager;
}

namespace tolvan::scenes {

inline constexpr const char* kTitleScene = "Title";

// The credits button on the menu's top bar and the panel it opens (assets/Menu/Credits.json).
void BuildCreditsPanel(World& world, Vrak::MenuManager& hub, SceneObject& canvas);
// On the menu's main screen: F10 quits (a `Quit` key), and the magazine's cover offer (`LoadREP`).
void BuildHubScreenScripts(World& world, Vrak::MenuManager& hub, SceneObject& canvas);
inline constexpr int kCoverReputationGoal = 100;
// The screen stays awake at 60 frames per second, on the chain's first scene and on tracks.
void AddScreenSettings(World& world, Scene& scene);
// Registers "Title" and "MainScena"; the main scene passes on to firstScene.
void RegisterTitleScenes(const std::string& firstScene);

}  // namespace tolvan::scenes
