#pragma once
// The file picker's window, for any screen that lets the player pick a file: title, filter,
// a page of rows, page arrows, cancel and load. It starts hidden; a pick shows it.
#include "platform/engine/SceneObject.h"
#include "platform/services/FilePicker.h"

namespace tolvan::scenes {

// A window named "File Browser" under parent, centred and moved by offset, holding its picker.
FilePicker& BuildFilePicker(SceneObject& parent, Vec2 offset = {0, 0});

}  // namespace tolvan::scenes
