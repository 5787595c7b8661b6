/*
 * Draws colour, then gloss, then metalness for each listed material from the world's generator;
 * empty entries are skipped and use up no draws.
 */
#include "garage/AiCarMaterial.h"

#include "garage/RandomLooks.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

using namespace tolvan;

void AiCarMaterial::Start() {
    Random& random = gameObject().world().random();
    for (const auto& m : materials) {
        if (!m) continue;
        m->SetColor("_Color", Vrak::Looks::RandomColour(random));
        m->SetFloat("_Glossiness", random.Range(0.4f, 1.0f));
        m->SetFloat("_Metallic", random.Range(0.0f, 1.0f));
    }
}
