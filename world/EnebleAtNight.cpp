#include "world/EnebleAtNight.h"

#include "common/OptionKeys.h"
#include "platform/engine/World.h"
#include "world/RandomWeather.h"

using namespace tolvan;

void EnebleAtNight::Start() {
    if (!weather) weather = FindObjectOfType<RandomWeather>();
    if (!weather) return;  // no weather in the scene: the object stays as placed
    const bool keep = weather->State == 2 || (weather->State == 3 && Vrak::Keys::Get(Vrak::Keys::kReflection) == 1);
    if (keep) gameObject().SetActive(true);
    else Destroy(gameObject());
}
