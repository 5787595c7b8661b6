/*
 * Switches on one drawn figure and hides none, so the list's figures must start inactive.
 */
#include "garage/RandomCharacterOnMenu.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/render/QualitySettings.h"

using namespace tolvan;

void RandomCharacterOnMenu::Start() {
    // An empty list must stop here, since even index 0 would be out of range below.
    if (QualitySettings::GetQualityLevel() == 0 || characters.empty()) return;
    const int drawn = gameObject().world().random().Range(0, static_cast<int>(characters.size()));
    if (const auto& c = characters[static_cast<size_t>(drawn)]) c->SetActive(true);
}
