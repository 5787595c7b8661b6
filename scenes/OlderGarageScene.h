#pragma once
// The older garage "OlderGarage" (car selector, repair, body kit, colour editor,
// performance and stance on one object, with their wallet "Money") and the older menu
// "OlderMenu" (car shop, track shop and options), built from assets/Menu/OlderGarage.json.
namespace tolvan::scenes {

inline constexpr const char* kOlderGarageScene = "OlderGarage";
inline constexpr const char* kOlderMenuScene = "OlderMenu";
inline constexpr const char* kOlderShowcaseScene = "OlderShowcase";

// Registers both scenes; false, with a log line, when their description is missing.
bool RegisterOlderGarageScenes();

}  // namespace tolvan::scenes
