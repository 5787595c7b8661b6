/*
 * Hit-tests screen points against the world's graphics and turns pointer, scroll and key input
 * into handler calls on scene objects. DrawList refreshes the layout and sorts the graphics back
 * to front, and Raycast walks that list from its end, so the graphic drawn on top is the one hit.
 * PointerDown stores the hover, press and drag objects in the pointer's entry in pointers_;
 * PointerMove and PointerUp work from them, and PointerUp clears the press and the drag. Typing
 * goes to the object SetSelected stored. Presses, releases, scrolls, text and keys are also queued
 * for the developer GUI, which FrameEnd runs.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DevGui.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"

namespace tolvan {

namespace {

// The handlers of one kind on an object: its active, enabled components that implement it.
template <typename H>
std::vector<H*> HandlersOn(const SceneObject& object) {
    // A snapshot taken before the calls: a component that a handler enables or adds is not called
    // in the same round.
    std::vector<H*> out;
    for (auto& c : object.components())
        if (c->isActiveAndEnabled())
            if (H* h = dynamic_cast<H*>(c.get())) out.push_back(h);
    return out;
}

// The object itself or its nearest parent that handles H.
template <typename H>
SceneObject* HandlerObject(SceneObject* start) {
    // An object whose handlers are all disabled counts as having none, and the search goes on to
    // its parent.
    for (SceneObject* o = start; o; o = o->parent())
        if (!HandlersOn<H>(*o).empty()) return o;
    return nullptr;
}

// Calls the handlers of this one object and doesn't climb. Null does nothing, so the result of a
// failed search can be passed straight in.
template <typename H, typename F>
void Execute(SceneObject* object, F&& call) {
    if (!object) return;
    for (H* h : HandlersOn<H>(*object)) call(*h);
}

// What a press gives the focus to: the first object up from the hit that takes selection,
// and nothing when that object declines (a switched-off widget).
SceneObject* SelectableObject(SceneObject* start) {
    for (SceneObject* o = start; o; o = o->parent()) {
        auto handlers = HandlersOn<SelectHandler>(*o);
        if (handlers.empty()) continue;
        bool accepts = std::any_of(handlers.begin(), handlers.end(), [](SelectHandler* h) { return h->CanSelect(); });
        // A refusal also ends the climb, so a press on a switched-off widget clears the focus and
        // no selectable parent gets it instead.
        return accepts ? o : nullptr;
    }
    return nullptr;
}

std::vector<SceneObject*> Chain(SceneObject* o) {
    std::vector<SceneObject*> out;
    for (; o; o = o->parent()) out.push_back(o);
    return out;
}

struct Layer {
    int order;
    std::vector<Graphic*> graphics;
};

// Graphics in hierarchy order; a root canvas, and a nested one that sorts on its own,
// starts a layer. A disabled canvas hides everything below it.
void Collect(SceneObject& object, std::vector<Layer>& layers, int layerIndex, bool visible) {
    if (!object.activeInHierarchy() || object.destroyPending()) return;
    if (Canvas* canvas = object.GetComponent<Canvas>()) {
        visible = visible && canvas->enabled();
        if (layerIndex < 0 || canvas->overrideSorting) {
            layers.push_back({canvas->sortingOrder, {}});
            // An index, since a later push_back may move the layers. It is passed down by value,
            // so the siblings of a nested sorting canvas go on filling the outer layer.
            layerIndex = static_cast<int>(layers.size()) - 1;
        }
    }
    if (layerIndex < 0) return;
    if (visible)
        for (auto& c : object.components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled())
                layers[layerIndex].graphics.push_back(g);
    for (auto& child : object.children()) Collect(*child, layers, layerIndex, visible);
}

}  // namespace

EventSystem::EventSystem(World& world) : world_(world), devGui_(std::make_unique<DevGui>(*this)) {}

// Defined here, where DevGui is a complete type: the header only declares it, and unique_ptr needs
// the full type to delete it.
EventSystem::~EventSystem() = default;

Vec2 EventSystem::screenSize() const {
    if (screenSize_) return *screenSize_;
    return {static_cast<float>(std::max(Screen::width(), 1)), static_cast<float>(std::max(Screen::height(), 1))};
}

void EventSystem::SetScreenSize(Vec2 size) { screenSize_ = glm::max(size, Vec2{1, 1}); }

// Makes the entry on a pointer's first event. Entries are never erased and a std::map doesn't move
// them, so the reference stays good while handlers run, even if they bring in another pointer.
PointerEventData& EventSystem::State(int pointerId) {
    auto [it, added] = pointers_.try_emplace(pointerId);
    if (added) it->second.pointerId = pointerId;
    return it->second;
}

const PointerEventData* EventSystem::pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::UpdateLayout() {
    for (Canvas* canvas : world_.FindObjectsOfType<Canvas>())
        if (canvas->isActiveAndEnabled() && canvas->isRootCanvas()) UiLayout::Rebuild(canvas->gameObject());
}

std::vector<Graphic*> EventSystem::DrawList() {
    // Raycast comes through here too, so each hit test pays for a layout pass and works on freshly
    // laid-out rects.
    UpdateLayout();
    std::vector<Layer> layers;
    for (Canvas* canvas : world_.FindObjectsOfType<Canvas>())
        if (canvas->isRootCanvas()) Collect(canvas->gameObject(), layers, -1, true);
    // Stable, so layers of equal order keep the order they were collected in: a nested sorting
    // canvas with its parent's order lies above the whole parent layer.
    std::stable_sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) { return a.order < b.order; });
    std::vector<Graphic*> out;
    for (auto& layer : layers) out.insert(out.end(), layer.graphics.begin(), layer.graphics.end());
    return out;
}

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 position) {
    std::vector<Graphic*> hits;
    auto graphics = DrawList();
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
        if ((*it)->IsRaycastTarget() && (*it)->Raycast(position)) hits.push_back(*it);
    return hits;
}

Graphic* EventSystem::Raycast(Vec2 position) {
    auto graphics = DrawList();
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
        if ((*it)->IsRaycastTarget() && (*it)->Raycast(position)) return *it;
    return nullptr;
}

bool EventSystem::IsPointerOverUi(Vec2 position) { return Raycast(position) != nullptr; }

void EventSystem::SetSelected(SceneObject* object) {
    if (object == selected()) return;
    // Reached when OnDeselect or OnSelect below calls back in with another object.
    if (selecting_) {
        Log::Warning("UI focus changed again while it was changing; the second change is ignored");
        return;
    }
    selecting_ = true;
    SceneObject* old = selected();
    // Set before the callbacks, so both already see the new object as selected().
    selected_ = object;
    Execute<SelectHandler>(old, [](SelectHandler& h) { h.OnDeselect(); });
    Execute<SelectHandler>(object, [](SelectHandler& h) { h.OnSelect(); });
    selecting_ = false;
}

// Sends exits and enters just for the parts of the two parent chains that differ. Going from
// root/panel/icon to root/button exits icon, then panel, and enters button; root hears nothing.
void EventSystem::Hover(PointerEventData& data, SceneObject* over) {
    SceneObject* old = data.pointerEnter.get();
    if (old == over) return;
    auto oldChain = Chain(old), newChain = Chain(over);
    auto shared = [](const std::vector<SceneObject*>& chain, SceneObject* o) {
        return std::find(chain.begin(), chain.end(), o) != chain.end();
    };
    data.pointerEnter = over;
    for (SceneObject* o : oldChain) {
        // The parents of a shared object are shared too, so the first one found ends the walk.
        if (shared(newChain, o)) break;
        Execute<PointerExitHandler>(o, [&](PointerExitHandler& h) { h.OnPointerExit(data); });
    }
    for (SceneObject* o : newChain) {
        if (shared(oldChain, o)) break;
        Execute<PointerEnterHandler>(o, [&](PointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
}

void EventSystem::PointerDown(Vec2 position, int pointerId) {
    PointerEventData& d = State(pointerId);
    if (d.pressed) PointerUp(d.position, pointerId);  // a press whose release never came
    Graphic* hit = Raycast(position);
    SceneObject* over = hit ? &hit->gameObject() : nullptr;
    lastPosition_ = position;
    d.position = d.pressPosition = position;
    d.delta = {0, 0};
    d.hitObject = over;
    d.pressed = true;
    d.dragging = false;
    d.eligibleForClick = true;
    devGui_->QueuePointer(true, position);
    // Comes before the press, so a touch that arrives without a move still gets its enter call
    // first.
    Hover(d, over);

    SceneObject* focus = SelectableObject(over);
    if (focus != selected()) SetSelected(focus);

    // The press belongs to the nearest down handler; a click handler gets it only when no down
    // handler is found. PointerUp clicks only if this object is also the nearest click handler, so
    // a widget under a parent that takes presses needs both, as DropdownItem has.
    SceneObject* press = HandlerObject<PointerDownHandler>(over);
    if (press) Execute<PointerDownHandler>(press, [&](PointerDownHandler& h) { h.OnPointerDown(d); });
    else press = HandlerObject<PointerClickHandler>(over);
    d.pointerPress = press;
    d.pointerDrag = HandlerObject<DragHandler>(over);
}

void EventSystem::PointerMove(Vec2 position, int pointerId) {
    PointerEventData& d = State(pointerId);
    Graphic* hit = Raycast(position);
    SceneObject* over = hit ? &hit->gameObject() : nullptr;
    lastPosition_ = position;
    // Taken before position is overwritten, as it is the step since this pointer's last event.
    d.delta = position - d.position;
    d.position = position;
    d.hitObject = over;
    Hover(d, over);
    SceneObject* drag = d.pointerDrag.get();
    if (!d.pressed || !drag) return;
    // Measured from the press point, not from the last move, so small steps add up. With the
    // threshold at 10, a press at (0, 0) moved to (6, 0) is no drag yet; at (6, 8) the length is
    // 10 and it starts. Coming back closer doesn't end it.
    if (!d.dragging && glm::length(position - d.pressPosition) >= dragThreshold) {
        d.dragging = true;
        Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnBeginDrag(d); });
        // A drag taken by another object (a list under a button) cancels the press.
        if (SceneObject* press = d.pointerPress.get(); press != drag) {
            // The press may be null, which Execute ignores. When one object holds both press and
            // drag, this block is skipped and the press can still end in a click.
            Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(d); });
            d.eligibleForClick = false;
            d.pointerPress = nullptr;
        }
    }
    if (d.dragging) Execute<DragHandler>(d.pointerDrag.get(), [&](DragHandler& h) { h.OnDrag(d); });
}

void EventSystem::PointerUp(Vec2 position, int pointerId) {
    PointerEventData& d = State(pointerId);
    if (!d.pressed) return;
    // A release can arrive far from the last move; moving there first updates the hover and lets
    // the drag begin before it is ended.
    if (position != d.position) PointerMove(position, pointerId);
    Graphic* hit = Raycast(position);
    SceneObject* over = hit ? &hit->gameObject() : nullptr;
    lastPosition_ = position;
    d.hitObject = over;
    devGui_->QueuePointer(false, position);

    SceneObject* press = d.pointerPress.get();
    Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(d); });
    // The release must resolve to the pressed object, though it may hit another child of it:
    // pressing a button's label and releasing on its icon still clicks.
    if (press && d.eligibleForClick && press == HandlerObject<PointerClickHandler>(over)) {
        ++d.clickCount;
        Execute<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.OnPointerClick(d); });
    }
    if (d.dragging) Execute<DragHandler>(d.pointerDrag.get(), [&](DragHandler& h) { h.OnEndDrag(d); });
    // Cleared after the callbacks, so that they still see the state of the press they belong to.
    // pointerEnter stays, as the hover outlives the press.
    d.pressed = false;
    d.dragging = false;
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.pointerDrag = nullptr;
}

void EventSystem::Scroll(Vec2 position, Vec2 delta) {
    // A copy, so a scroll during a press leaves pointer 0's position and drag state untouched.
    PointerEventData data = State(0);
    Graphic* hit = Raycast(position);
    SceneObject* over = hit ? &hit->gameObject() : nullptr;
    lastPosition_ = position;
    data.position = position;
    data.scrollDelta = delta;
    data.hitObject = over;
    devGui_->QueueScroll(position, delta);
    Execute<ScrollHandler>(HandlerObject<ScrollHandler>(over), [&](ScrollHandler& h) { h.OnScroll(data); });
}

void EventSystem::Type(std::string_view text) {
    devGui_->QueueText(text);
    Execute<TextInputHandler>(selected(), [&](TextInputHandler& h) { h.OnTextInput(text); });
}

void EventSystem::Key(UiKey key) {
    devGui_->QueueKey(key);
    Execute<TextInputHandler>(selected(), [&](TextInputHandler& h) { h.OnKey(key); });
}

bool EventSystem::TextFieldTakesKeys() const {
    SceneObject* object = selected();
    // A field that was hidden while it held the focus doesn't claim the keys.
    if (!object || !object->activeInHierarchy()) return false;
    for (const auto& c : object->components())
        if (auto* h = dynamic_cast<const TextInputHandler*>(c.get()); h && c->isActiveAndEnabled() && h->TakesKeys()) return true;
    return false;
}

void EventSystem::FrameEnd() {
    devGui_->RunFrame(world_);
}

void UiInput::Drag(Vec2 from, Vec2 to, int steps, int id) {
    EventSystem& events = EventSystem::Current();
    events.PointerDown(from, id);
    steps = std::max(steps, 1);
    // Starts at 1, as the press is already at from. Four steps from x = 0 to 100 visit 25, 50, 75
    // and 100.
    for (int i = 1; i <= steps; ++i) events.PointerMove(from + (to - from) * (static_cast<float>(i) / steps), id);
    events.PointerUp(to, id);
}

}  // namespace tolvan
