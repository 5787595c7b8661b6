#pragma once
// Routes the pointer and the keyboard to the widgets of a world: a press, a move, a
// release or a scroll at a screen point goes to the topmost raycast target there (and up
// its parents to the first handler), typing to the selected object. Touch, mouse and
// tests all call the same methods. Also runs the layout pass (on demand, before input,
// drawing and hit tests) and the developer GUI at each frame's end.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/World.h"
#include "platform/ui/PointerEvents.h"

namespace tolvan {

class Graphic;
class DevGui;

class EventSystem : public WorldSystem {
public:
    explicit EventSystem(World& world);
    ~EventSystem() override;

    static EventSystem& Of(World& world) { return world.System<EventSystem>(); }
    static EventSystem& Current() { return Of(World::Current()); }

    // The game's Screen size, unless this world was given a size of its own (tests, off-screen UI).
    Vec2 screenSize() const;
    void SetScreenSize(Vec2 size);
    float dragThreshold = 10;  // pixels a press must move before it becomes a drag

    // ---- Input, screen pixels from the bottom-left corner
    void PointerDown(Vec2 position, int pointerId = 0);
    void PointerMove(Vec2 position, int pointerId = 0);  // drags when pressed
    void PointerUp(Vec2 position, int pointerId = 0);    // moves there first
    void Scroll(Vec2 position, Vec2 delta);              // delta.y > 0 scrolls up
    void Type(std::string_view text);
    void Key(UiKey key);
    bool TextFieldTakesKeys() const;  // the selected widget is being typed into
    Vec2 pointerPosition() const { return lastPosition_; }  // of the last pointer event
    const PointerEventData* pointer(int pointerId) const;   // null when that pointer never came
    bool IsPointerOverUi(Vec2 position);

    // ---- Focus
    SceneObject* selected() const { return selected_.get(); }
    void SetSelected(SceneObject* object);  // deselects the old, selects the new

    // ---- What the renderer and the pointer see
    void UpdateLayout();
    std::vector<Graphic*> DrawList();        // every drawn graphic, back to front
    Graphic* Raycast(Vec2 position);         // the topmost raycast target, or null
    std::vector<Graphic*> RaycastAll(Vec2 position);  // front to back

    DevGui& devGui() { return *devGui_; }

    void FrameEnd() override;
    int order() const override { return -100; }  // before drawing

private:
    PointerEventData& State(int pointerId);
    void Hover(PointerEventData& data, SceneObject* over);

    World& world_;
    std::optional<Vec2> screenSize_;
    std::map<int, PointerEventData> pointers_;
    Ref<SceneObject> selected_;
    bool selecting_ = false;
    Vec2 lastPosition_{0, 0};
    std::unique_ptr<DevGui> devGui_;
};

// The current world's event system, for code that has no world at hand.
namespace UiInput {
inline void PointerDown(Vec2 p, int id = 0) { EventSystem::Current().PointerDown(p, id); }
inline void PointerMove(Vec2 p, int id = 0) { EventSystem::Current().PointerMove(p, id); }
inline void PointerUp(Vec2 p, int id = 0) { EventSystem::Current().PointerUp(p, id); }
inline void Click(Vec2 p, int id = 0) {
    PointerDown(p, id);
    PointerUp(p, id);
}
// A press at from, steps moves towards to, and a release there.
void Drag(Vec2 from, Vec2 to, int steps = 4, int id = 0);
inline void Scroll(Vec2 p, Vec2 delta) { EventSystem::Current().Scroll(p, delta); }
inline void Type(std::string_view text) { EventSystem::Current().Type(text); }
inline void Key(UiKey key) { EventSystem::Current().Key(key); }
inline bool TextFieldTakesKeys() { return EventSystem::Current().TextFieldTakesKeys(); }
}  // namespace UiInput

}  // namespace tolvan
