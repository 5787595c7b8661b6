/*
 * Starts the shared listener settings at full volume, not paused.
 */
#include "platform/audio/AudioListener.h"

namespace tolvan {

float AudioListener::volume = 1.0f;
bool AudioListener::pause = false;

}  // namespace tolvan
