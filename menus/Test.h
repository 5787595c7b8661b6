#pragma once
// The older menu's car shop: the older garage's car list, selling from the "Money" wallet
// and choosing under "CarSelected".
#include "garage/OlderCarShop.h"

namespace Vrak {

class Test : public OlderCarShop {};

}  // namespace Vrak
