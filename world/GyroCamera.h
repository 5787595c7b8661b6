#pragma once
// The camera that turns with the phone's gyroscope. The graphics options switch it on or
// remove it; the camera helpers give it its motion.
#include "platform/engine/Component.h"

class GyroCamera : public tolvan::Component {};
