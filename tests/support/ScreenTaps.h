#pragma once
// Finding a shown widget by its path under a canvas object, and tapping it as a finger
// would, after checking that nothing covers it (the same look-up scripts use).
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/SceneObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/WidgetLookup.h"
#include "support/TestWorld.h"

namespace tolvan::testing {

// Null when the path does not exist or the widget is hidden.
inline SceneObject* ShownWidget(World& world, const std::string& root, const std::string& path) {
    return Widgets::FindShown(world, root + "/" + path);
}

inline void TapWidget(TestWorld& world, SceneObject* widget, const std::string& label) {
    ASSERT_TRUE(widget) << label << " is not on screen";
    std::string why;
    const std::optional<Vec2> centre = Widgets::TapPoint(world, *widget, &why);
    ASSERT_TRUE(centre) << label << ": " << why;
    EventSystem& events = EventSystem::Of(world);
    events.PointerDown(*centre);
    world.StepFrame();
    events.PointerUp(*centre);
    world.StepFrame();
}

}  // namespace tolvan::testing
