/*
 * Refreshes the speed text every frame, rounding to the nearest whole number with halves away from
 * zero: 44.5 gives "45 Km/h".
 */
#include "world/UIdashboard.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/ui/Text.h"
#include "world/SmartCarController.h"

using namespace tolvan;

std::string UIdashboard::ReadOut(float speed) { return fmt::format("{} Km/h", static_cast<long>(std::lround(speed))); }

void UIdashboard::Update() {
    if (controller && speed) speed->text = ReadOut(controller->Speed);
}
