#pragma once
// The log-in listener: live updates, notifications and the activity heartbeat, filled in
// by the live-update work.
#include "platform/engine/Component.h"

namespace Corvin {

class CorvinSolution : public tolvan::Component {};

}  // namespace Corvin
