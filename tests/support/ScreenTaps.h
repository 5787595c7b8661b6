#pragma once
// Finding a shown widget by its path under a canvas object, and tapping it as a finger
// would, after checking that nothing covers it.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/SceneObject.h"
#include "support/TestWorld.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace tolvan::testing {

// Null when the path does not exist or the widget is hidden.
inline SceneObject* ShownWidget(World& world, const std::string& root, const std::string& path) {
    SceneObject* top = world.Find(root);
    Transform* t = top ? top->transform().Find(path) : nullptr;
    return t && t->gameObject().activeInHierarchy() ? &t->gameObject() : nullptr;
}

inline void TapWidget(TestWorld& world, SceneObject* widget, const std::string& label) {
    ASSERT_TRUE(widget) << label << " is not on screen";
    auto* rt = widget->GetComponent<RectTransform>();
    ASSERT_TRUE(rt) << label << " is no widget";
    EventSystem& events = EventSystem::Of(world);
    events.UpdateLayout();
    const Rect r = rt->ScreenRect();
    const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
    Graphic* hit = events.Raycast(centre);
    ASSERT_TRUE(hit) << label << " is not under the pointer";
    ASSERT_TRUE(&hit->gameObject() == widget || hit->gameObject().transform().IsChildOf(widget->transform()))
        << label << " is covered by " << hit->gameObject().name();
    events.PointerDown(centre);
    world.StepFrame();
    events.PointerUp(centre);
    world.StepFrame();
}

}  // namespace tolvan::testing
