#pragma once
// The bonus scene "Easter", the player picker, a small yard that holds every pick-up, and the
// pick-up templates (collectible, bonus crate, hidden way to the bonus scene) that world
// scenes place. Their data is assets/Bonus/Bonus.json.
#include <string>

#include <nlohmann/json.hpp>

namespace tolvan {
class World;
class Scene;
}  // namespace tolvan

namespace tolvan::scenes {

inline const std::string kEasterScene = "Easter";
inline const std::string kPlayerPickerScene = "PlayerPicker";
inline const std::string kBonusYardScene = "BonusYard";
inline const std::string kCollectibleTemplate = "Bonus/Collectible";
inline const std::string kBonusCrateTemplate = "Bonus/BonusCrate";
inline const std::string kEasterEggTemplate = "Bonus/EasterEgg";
inline const std::string kCollectibleMarkerTemplate = "Bonus/CollectibleMarker";

void RegisterBonusTemplates();
// Registers the three scenes and the templates; false when the data cannot be read.
bool RegisterBonusScenes();

void BuildEasterScene(World& world, Scene& scene, const nlohmann::json& data);
void BuildPlayerPickerScene(World& world, Scene& scene, const nlohmann::json& data);
void BuildBonusYardScene(World& world, Scene& scene, const nlohmann::json& data);
// The free-roam city's crates, collectibles, award service and hidden way, placed in its
// open squares; called by the city's builder once the city stands.
void PlaceFreeRoamBonus(World& world, Scene& scene);

}  // namespace tolvan::scenes
