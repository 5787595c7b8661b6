#pragma once
// Host of the friends windows, the popup, the chat window and the toast; the friends
// window fills it in.
#include "platform/engine/Component.h"

namespace Corvin {

class CorvinViewController : public tolvan::Component {};

}  // namespace Corvin
