/*
 * Keeps the process's one InputState, built on first use.
 */
#include "platform/input/Input.h"

namespace tolvan::Input {

InputState& state() {
    static InputState instance;
    return instance;
}

}  // namespace tolvan::Input
