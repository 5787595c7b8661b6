/*
 * Resolves object paths and works out where a tap on a widget would land. Find locates the object
 * whether shown or not, FindShown adds the visibility check, and TapPoint tests the middle of the
 * widget against the screen and the event system's raycast. Failures come back as null or an empty
 * optional, with a reason if the caller passed a string for it.
 */
#include "platform/ui/WidgetLookup.h"

#include <fmt/format.h>

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tolvan::Widgets {
namespace {

// A root of that name, a shown one before a hidden one, so a scene's live canvas wins over
// a hidden copy that shares its name.
SceneObject* FindRoot(World& world, std::string_view name) {
    SceneObject* hidden = nullptr;
    for (Scene* scene : world.loadedScenes())
        for (const auto& root : scene->rootObjects()) {
            // Objects waiting to be destroyed are skipped, so a replacement of the same name is
            // found instead.
            if (root->name() != name || root->destroyPending()) continue;
            if (root->activeInHierarchy()) return root.get();
            if (!hidden) hidden = root.get();
        }
    // With no root of that name, the world's own search by name has the last word.
    return hidden ? hidden : world.Find(name);
}

}  // namespace

SceneObject* Find(World& world, std::string_view path) {
    const size_t slash = path.find('/');
    // Without a slash the position is npos, so substr yields the whole path and the root itself is
    // the answer.
    SceneObject* root = FindRoot(world, path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    Transform* t = root->transform().Find(path.substr(slash + 1));
    return t ? &t->gameObject() : nullptr;
}

SceneObject* FindShown(World& world, std::string_view path, std::string* why) {
    SceneObject* object = Find(world, path);
    if (!object) {
        if (why) *why = fmt::format("no object at \"{}\"", path);
        return nullptr;
    }
    if (!object->activeInHierarchy()) {
        if (why) *why = fmt::format("\"{}\" is hidden", path);
        return nullptr;
    }
    return object;
}

std::optional<Vec2> TapPoint(World& world, SceneObject& widget, std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<Vec2> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    auto* rt = widget.GetComponent<RectTransform>();
    if (!rt) return fail(fmt::format("\"{}\" is no widget", widget.name()));
    EventSystem& events = EventSystem::Of(world);
    // Layout is brought up to date before the rect is read, so the point matches what the raycast
    // tests.
    events.UpdateLayout();
    const Rect r = rt->ScreenRect();
    const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
    const Vec2 screen = events.screenSize();
    // The lower edges are inside and the upper ones outside: on a screen 1920 wide, x = 0 passes
    // and x = 1920 is refused.
    if (centre.x < 0 || centre.y < 0 || centre.x >= screen.x || centre.y >= screen.y)
        return fail(fmt::format("\"{}\" is off the screen (its middle is at {:.0f}, {:.0f})", widget.name(), centre.x, centre.y));
    Graphic* hit = events.Raycast(centre);
    if (!hit) return fail(fmt::format("\"{}\" takes no taps (nothing is under its middle)", widget.name()));
    // A hit on a descendant counts as the widget, since a button's label often lies on top of it.
    if (&hit->gameObject() != &widget && !hit->gameObject().transform().IsChildOf(widget.transform()))
        return fail(fmt::format("\"{}\" is covered by \"{}\"", widget.name(), hit->gameObject().name()));
    return centre;
}

Text* TextOf(SceneObject& widget) {
    if (auto* own = widget.GetComponent<Text>()) return own;
    return widget.GetComponentInChildren<Text>();
}

}  // namespace tolvan::Widgets
