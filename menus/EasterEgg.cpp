/*
 * Loads the configured scene when an object with the matching tag enters the trigger, provided
 * that the scene exists.
 */
#include "menus/EasterEgg.h"

#include "platform/physics/Collider.h"

namespace Vrak {

void EasterEgg::OnTriggerEnter(Collider& other) { Entered(other.gameObject()); }

void EasterEgg::Entered(SceneObject& other) {
    if (!other.CompareTag(TagToCheck)) return;
    if (!World::HasScene(SceneToLoad)) {
        Log::Errorf("The hidden way leads to \"{}\", which is no scene; staying here", SceneToLoad);
        return;
    }
    SceneManager::LoadScene(SceneToLoad);
}

}  // namespace Vrak
