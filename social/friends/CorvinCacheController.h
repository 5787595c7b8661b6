#pragma once
// The friends' avatar disk cache, filled in with the cache itself.
#include "platform/engine/Component.h"

namespace Corvin {

class CorvinCacheController : public tolvan::Component {};

}  // namespace Corvin
