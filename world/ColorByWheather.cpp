/*
 * Multiplies the particle system's start colour once, in Start; if the weather or the system is
 * absent, the colour stays.
 */
#include "world/ColorByWheather.h"

#include "platform/engine/World.h"
#include "platform/render/ParticleSystem.h"
#include "world/RandomWeather.h"

using namespace tolvan;

void ColorByWheather::Start() {
    auto* weather = FindObjectOfType<RandomWeather>();
    if (!weather || !system) return;
    system->startColor = system->startColor * weather->EnvironmentColor();
}
