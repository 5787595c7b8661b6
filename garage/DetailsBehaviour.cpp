/*
 * Destroys its object at start when the quality is too low: the default 2 removes it at 0 and 1.
 */
#include "garage/DetailsBehaviour.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/render/QualitySettings.h"

using namespace tolvan;

void DetailsBehaviour::Start() {
    if (QualitySettings::GetQualityLevel() < QualityLevel) gameObject().world().Destroy(gameObject());
}
