#pragma once
// The mouse pointer's look and whether it is shown or held in the window.
#include <memory>

#include "platform/core/math.h"

namespace tolvan {

class Texture2D;

enum class CursorMode { Auto, ForceSoftware };
enum class CursorLockMode { None, Locked, Confined };

namespace Cursor {
// A null texture brings back the system's pointer; hotspot is the picture's pixel that points.
void SetCursor(std::shared_ptr<Texture2D> texture, Vec2 hotspot, CursorMode mode);
std::shared_ptr<Texture2D> texture();
Vec2 hotspot();
CursorMode mode();
bool visible();
void SetVisible(bool visible);
CursorLockMode lockState();
void SetLockState(CursorLockMode state);
void Reset();
}  // namespace Cursor

}  // namespace tolvan
