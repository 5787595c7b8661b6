#pragma once
// The profile component's window host; its windows come with the profile screens.
#include "platform/engine/Component.h"

namespace Pellum {
class ProfileViewController : public tolvan::Component {};
}  // namespace Pellum
