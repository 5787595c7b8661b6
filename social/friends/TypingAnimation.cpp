#include "social/friends/TypingAnimation.h"

// Filled in by its own work; empty so that the rest links.
namespace Corvin {

void TypingAnimation::Start() {}
void TypingAnimation::Update() {}

}  // namespace Corvin
