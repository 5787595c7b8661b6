#pragma once
// The older garage's car selector: the car every other older screen on its object works on.
#include "garage/OlderCarShop.h"

namespace Vrak {

class CarSelector : public OlderCarShop {};

}  // namespace Vrak
