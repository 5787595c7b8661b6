#pragma once
// Finding a widget by its object path ("Menu UI/Main Panel/Race Button": a root object's
// name, then the path below it) and tapping it as a finger would. A tap is refused, with the
// reason, when the widget is missing, hidden, off the screen or covered at its centre, so a
// script or a test never taps something a player could not. The script runner and the tests
// share these.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace tolvan {

class SceneObject;
class Text;
class World;

namespace Widgets {

// The object at the path, shown or not; null when no such object exists.
SceneObject* Find(World& world, std::string_view path);
// The object at the path when it is shown; else null, with why ("no object ...", "hidden").
SceneObject* FindShown(World& world, std::string_view path, std::string* why = nullptr);
// The screen point a finger would press: the middle of the widget's rect, when it is on the
// screen and the topmost widget there is this one or one of its children. Else why.
std::optional<Vec2> TapPoint(World& world, SceneObject& widget, std::string* why = nullptr);
// The text a widget shows: its own Text, else the first shown Text below it; null if none.
Text* TextOf(SceneObject& widget);

}  // namespace Widgets
}  // namespace tolvan
