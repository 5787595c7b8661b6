/*
 * The hour is read once, a second after Start, so a scene left open across 19:00 keeps the picture
 * it chose first.
 */
#include "menus/_Egg.h"

#include <ctime>

namespace Vrak {

namespace {
int ClockHour() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_hour;
}
}  // namespace

int (*_Egg::LocalHour)() = &ClockHour;

void _Egg::Start() { StartCoroutine(Easter()); }

Routine _Egg::Easter() {
    co_await Wait(1);
    if (!mat) co_return;
    mat->SetMainTexture(LocalHour() == kEasterHour ? tex : texDef);
}

}  // namespace Vrak
