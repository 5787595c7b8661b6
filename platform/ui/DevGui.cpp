/*
 * Queues input events, then once per frame runs them through the active clients and records a list
 * of draw commands. For each event, and once more for drawing, OnGUI is called twice: the first
 * call records entries, which are measured and arranged; the second walks them in the same order
 * to hand out rects and react or draw. OnGUI must therefore issue the same layout calls both
 * times. Press and keyboard focus outlive a frame as control ids, while entries and stacks are
 * rebuilt.
 */
#include "platform/ui/DevGui.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Utf8.h"

namespace tolvan {

namespace {
constexpr float kSpacing = 4;          // between neighbouring controls
constexpr float kWheelStep = 20;       // pixels per wheel step in a scroll view
}  // namespace

Vec2 DevGui::screenSize() const { return events_.screenSize(); }

// Flips y and moves the corner from top-left to bottom-left, hence the extra height: on a screen
// 1080 pixels high, a rect at y 10 and 30 high lands at 1040.
Rect DevGui::ToScreenRect(const Rect& r) const { return {r.x, screenSize().y - r.y - r.height, r.width, r.height}; }

void DevGui::QueuePointer(bool down, Vec2 p) {
    Event e;
    e.type = down ? DevGuiEvent::PointerDown : DevGuiEvent::PointerUp;
    e.position = {p.x, screenSize().y - p.y};
    queue_.push_back(std::move(e));
}

void DevGui::QueueScroll(Vec2 p, Vec2 delta) {
    Event e;
    e.type = DevGuiEvent::Scroll;
    e.position = {p.x, screenSize().y - p.y};
    e.delta = delta;
    queue_.push_back(std::move(e));
}

void DevGui::QueueText(std::string_view text) {
    Event e;
    e.type = DevGuiEvent::Text;
    e.text = std::string(text);
    queue_.push_back(std::move(e));
}

void DevGui::QueueKey(UiKey key) {
    Event e;
    e.type = DevGuiEvent::Key;
    e.key = key;
    queue_.push_back(std::move(e));
}

void DevGui::RunFrame(World& world) {
    world.FindObjectsOfType(found_);
    auto& clients = clients_;
    clients.clear();
    // The cast crosses to the Component side of the same object; a client that is not a Component
    // is skipped. The instance id keys its controls, whatever order the clients come in.
    for (DevGuiClient* client : found_)
        if (auto* c = dynamic_cast<Component*>(client); c && c->isActiveAndEnabled()) clients.emplace_back(client, c->instanceId());
    // Having no clients is not enough to leave: pending events still have to be drained, and the
    // last commands replaced by an empty list once the final client is gone.
    if (clients.empty() && queue_.empty() && commands_.empty()) return;  // nothing to run, nothing drawn
    // The queue is emptied before clients run, so an event queued from inside OnGUI waits for the
    // next frame.
    std::vector<Event> events = std::move(queue_);
    queue_.clear();
    for (Event& e : events) {
        keyboardClaimed_ = false;
        // Taken now because a client that uses the event overwrites its type with Used.
        DevGuiEvent type = e.type;
        for (auto& [client, key] : clients) RunPass(*client, key, e);  // a used event stays used for the rest
        // A press that no text field claimed takes the focus away, wherever it lands. A release
        // ends the press even when the pressed control was not called again.
        if (type == DevGuiEvent::PointerDown && !keyboardClaimed_) keyboard_ = {};
        if (type == DevGuiEvent::PointerUp) hot_ = {};
    }
    drawing_.clear();
    for (auto& [client, key] : clients) {
        Event repaint;
        RunPass(*client, key, repaint);
    }
    commands_ = std::move(drawing_);
    drawing_.clear();
}

// A std::exception from OnGUI is logged and ends that call only; begin resets the stacks before
// the next call, so groups left open do not leak into it.
void DevGui::RunPass(DevGuiClient& client, uint64_t clientKey, Event& event) {
    client_ = clientKey;
    auto begin = [&](bool layout) {
        layoutPass_ = layout;
        lastId_ = 0;
        changed = false;
        open_.assign(1, 0);
        offsets_.assign(1, Vec2{0, 0});
        clips_.clear();
        cursor_ = 1;
    };
    auto call = [&] {
        try {
            client.OnGUI(*this);
        } catch (const std::exception& e) {
            Log::Errorf("Developer GUI pass threw: {}", e.what());
        }
    };

    begin(true);
    entries_.assign(1, Entry{EntryKind::Column});
    event_ = Event{};
    event_.type = DevGuiEvent::Layout;
    call();
    Measure(0);
    Arrange(0, {0, 0, screenSize().x, screenSize().y});

    begin(false);
    event_ = event;
    call();
    event.type = event_.type;  // a use carries on to the next client
}

// While laying out, records an entry under the innermost open group. On replay, hands out the
// recorded rects in order, checking only the kind: if Control, Space was recorded and Control,
// Control is replayed, the second Control and all that follows get empty rects.
Rect DevGui::Place(EntryKind kind, Vec2 want, bool stretch) {
    if (layoutPass_) {
        Entry e;
        e.kind = kind;
        e.want = want;
        e.stretch = stretch;
        entries_.push_back(e);
        entries_[open_.back()].children.push_back(static_cast<int>(entries_.size()) - 1);
        return {};
    }
    if (cursor_ < entries_.size() && entries_[cursor_].kind == kind) return entries_[cursor_++].rect;
    cursor_ = entries_.size();  // the calls differ from the layout pass: place nothing more
    return {};
}

// Returns the entry's index, or -1 when the replay has left the recorded order. Either way open_
// grows, with the root standing in for a missing entry, so the matching Close has a level to pop.
int DevGui::Open(EntryKind kind, Vec2 want) {
    int index = -1;
    if (layoutPass_) {
        Entry e;
        e.kind = kind;
        e.want = want;
        entries_.push_back(e);
        index = static_cast<int>(entries_.size()) - 1;
        entries_[open_.back()].children.push_back(index);
    } else if (cursor_ < entries_.size() && entries_[cursor_].kind == kind) {
        index = static_cast<int>(cursor_++);
    } else {
        cursor_ = entries_.size();
    }
    open_.push_back(index < 0 ? 0 : index);
    return index;
}

// Closes the innermost group whichever End call was used; the entry's kind, not the caller,
// decides whether an origin or a clip goes with it.
void DevGui::Close() {
    if (open_.size() <= 1) return;  // an unmatched end
    EntryKind kind = entries_[open_.back()].kind;
    open_.pop_back();
    if (kind == EntryKind::Area && offsets_.size() > 1) offsets_.pop_back();
    if (kind == EntryKind::Scroll && !clips_.empty()) clips_.pop_back();
}

bool DevGui::Spacer(EntryKind kind) { return kind == EntryKind::Space || kind == EntryKind::Flexible; }

// Returns the size a parent must reserve and stores the children's total in contentSize. The two
// differ for a fixed group: a scroll view 200 high over 600 of rows returns 200 and keeps 600 for
// scrolling.
Vec2 DevGui::Measure(int index) {
    Entry& e = entries_[index];
    if (e.kind == EntryKind::Control || e.kind == EntryKind::Space) return e.want;
    if (e.kind == EntryKind::Flexible) return {0, 0};
    bool row = e.kind == EntryKind::Row;
    Vec2 sum{0, 0};
    std::optional<EntryKind> previous;
    for (int child : entries_[index].children) {
        Entry& c = entries_[child];
        if (c.kind == EntryKind::Area) {
            Measure(child);
            continue;
        }
        Vec2 s = Measure(child);
        if (c.kind == EntryKind::Space) s = row ? Vec2{s.x, 0} : Vec2{0, s.y};
        // Spacing goes only between two neighbours that are both not spacers. Two controls 22 high
        // total 48 in a column; with Space(10) between them they total 54, not 62.
        float gap = previous && !Spacer(*previous) && !Spacer(c.kind) ? kSpacing : 0;
        previous = c.kind;
        if (row) sum = {sum.x + s.x + gap, std::max(sum.y, s.y)};
        else sum = {std::max(sum.x, s.x), sum.y + s.y + gap};
    }
    Entry& self = entries_[index];
    self.contentSize = sum;
    if (self.kind == EntryKind::Area) return {0, 0};  // an area sits where it was put, outside the flow
    return {self.want.x >= 0 ? self.want.x : sum.x, self.want.y >= 0 ? self.want.y : sum.y};
}

void DevGui::Arrange(int index, Rect rect) {
    entries_[index].rect = rect;
    Entry& e = entries_[index];
    if (e.kind == EntryKind::Control || e.kind == EntryKind::Space || e.kind == EntryKind::Flexible) return;
    bool row = e.kind == EntryKind::Row;
    Rect inner = rect;
    if (e.kind == EntryKind::Scroll) {
        e.scroll.x = std::clamp(e.scroll.x, 0.0f, std::max(0.0f, e.contentSize.x - rect.width));
        e.scroll.y = std::clamp(e.scroll.y, 0.0f, std::max(0.0f, e.contentSize.y - rect.height));
        inner = {rect.x - e.scroll.x, rect.y - e.scroll.y, rect.width, std::max(rect.height, e.contentSize.y)};
    }
    std::vector<int> children = e.children;
    Vec2 content = e.contentSize;

    // In a row, stretching controls share the leftover width with flexible spaces; in a column
    // only flexible spaces take leftover height, and stretching controls widen instead.
    auto flexible = [&](const Entry& c) {
        return c.kind == EntryKind::Flexible || (row && c.kind == EntryKind::Control && c.stretch);
    };
    int flexibleCount = 0;
    for (int child : children) flexibleCount += flexible(entries_[child]) ? 1 : 0;
    float extra = (row ? inner.width - content.x : inner.height - content.y);
    // A row 300 wide with 180 of content and two flexible children gives each 60 more. When the
    // content overflows, the share is 0 and nothing shrinks.
    float share = extra > 0 && flexibleCount > 0 ? extra / flexibleCount : 0;

    float pos = row ? inner.x : inner.y;
    std::optional<EntryKind> previous;
    for (int child : children) {
        Entry& c = entries_[child];
        if (c.kind == EntryKind::Area) {
            Arrange(child, c.rect);
            continue;
        }
        Vec2 s = Measure(child);
        if (c.kind == EntryKind::Space) s = row ? Vec2{s.x, 0} : Vec2{0, s.y};
        pos += previous && !Spacer(*previous) && !Spacer(c.kind) ? kSpacing : 0;
        previous = c.kind;
        Rect r;
        if (row) {
            float w = s.x + (flexible(c) ? share : 0);
            r = {pos, inner.y, w, s.y};
            pos += w;
        } else {
            float h = s.y + (c.kind == EntryKind::Flexible ? share : 0);
            bool widens = (c.kind == EntryKind::Control && c.stretch) ||
                          ((c.kind == EntryKind::Row || c.kind == EntryKind::Column || c.kind == EntryKind::Scroll) &&
                           c.want.x < 0);
            r = {inner.x, pos, widens ? inner.width : s.x, h};
            pos += h;
        }
        Arrange(child, r);
    }
}

// Estimates the width from the character count and a fixed advance, and the height as one line.
// Each option overrides its own axis, and 0 counts as a fixed size.
Vec2 DevGui::ContentSize(std::string_view text, const DevGuiStyle& style, DevGuiOptions options, float extraWidth) const {
    float lineHeight = style.fontSize * GlyphMetrics::kLineHeight;
    float w = utf8::Length(text) * GlyphMetrics::kAdvance * style.fontSize + 2 * style.padding + extraWidth;
    float h = lineHeight + 2 * style.padding;
    return {options.width >= 0 ? options.width : w, options.height >= 0 ? options.height : h};
}

// The top offset is already absolute, as BeginArea pushes a rect that went through here: an area
// at (10, 10) inside one at (100, 50) has its origin at (110, 60).
Rect DevGui::Offset(Rect rect) const {
    Vec2 o = offsets_.back();
    return {rect.x + o.x, rect.y + o.y, rect.width, rect.height};
}

bool DevGui::Inside(Rect rect) const {
    if (!rect.Contains(event_.position)) return false;
    return clips_.empty() || clips_.back().Contains(event_.position);
}

void DevGui::Draw(DevGuiControl kind, Rect rect, std::string_view text, const DevGuiStyle* style, bool on, bool pressed,
                  bool focused) {
    if (event_.type != DevGuiEvent::Repaint || layoutPass_) return;
    DevGuiCommand c;
    c.kind = kind;
    c.rect = rect;
    c.text = std::string(text);
    c.on = on;
    c.pressed = pressed;
    c.focused = focused;
    if (!clips_.empty()) c.clip = clips_.back();
    c.style = style ? *style : skin;
    drawing_.push_back(std::move(c));
}

// Press and release each use up the event, so the first control called wins where two overlap. A
// release outside the rect is used up too, but does not count as a click.
bool DevGui::Clicked(Rect rect, ControlId id) {
    if (event_.type == DevGuiEvent::PointerDown && Inside(rect)) {
        hot_ = id;
        Use();
    } else if (event_.type == DevGuiEvent::PointerUp && hot_ == id) {
        hot_ = {};
        Use();
        return Inside(rect);
    }
    return false;
}

void DevGui::Box(Rect rect, std::string_view text, const DevGuiStyle* style) {
    if (!layoutPass_) Draw(DevGuiControl::Box, Offset(rect), text, style);
}

void DevGui::Label(Rect rect, std::string_view text, const DevGuiStyle* style) {
    if (!layoutPass_) Draw(DevGuiControl::Label, Offset(rect), text, style);
}

bool DevGui::Button(Rect rect, std::string_view text, const DevGuiStyle* style) {
    if (layoutPass_) return false;
    Rect r = Offset(rect);
    // Ids count buttons, toggles and text fields in call order. A control added ahead of this one
    // between press and release shifts them, and the press then belongs to another control.
    ControlId id = NextId();
    bool clicked = Clicked(r, id);
    Draw(DevGuiControl::Button, r, text, style, false, hot_ == id);
    return clicked;
}

// Returns the new value, which the caller has to keep and pass in next time; nothing is stored
// here.
bool DevGui::Toggle(Rect rect, bool value, std::string_view text, const DevGuiStyle* style) {
    if (layoutPass_) return value;
    Rect r = Offset(rect);
    ControlId id = NextId();
    if (Clicked(r, id)) {
        value = !value;
        changed = true;
    }
    Draw(DevGuiControl::Toggle, r, text, style, value, hot_ == id);
    return value;
}

std::string DevGui::TextField(Rect rect, std::string_view text, int maxLength, const DevGuiStyle* style) {
    std::string out(text);
    if (layoutPass_) return out;
    Rect r = Offset(rect);
    ControlId id = NextId();
    bool focused = keyboard_ == id;
    switch (event_.type) {
        case DevGuiEvent::PointerDown:
            if (Inside(r)) {
                keyboard_ = id;
                keyboardClaimed_ = true;
                Use();
            }
            break;
        case DevGuiEvent::Text:
            if (!focused) break;
            for (char32_t cp : utf8::Decode(event_.text)) {
                if (cp < 0x20 || cp == 0x7F) continue;
                // The limit counts characters, not bytes: with maxLength 3, typing cd after ab
                // leaves abc. The event is used up even when nothing fits.
                if (maxLength >= 0 && static_cast<int>(utf8::Length(out)) >= maxLength) break;
                utf8::Append(out, cp);
                changed = true;
            }
            Use();
            break;
        case DevGuiEvent::Key:
            if (!focused) break;
            // Backspace drops trailing UTF-8 continuation bytes (10xxxxxx) and then the lead byte,
            // so a two-byte character goes in one press.
            if (event_.key == UiKey::Backspace && !out.empty()) {
                while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
                if (!out.empty()) out.pop_back();
                changed = true;
            } else if (event_.key == UiKey::Enter || event_.key == UiKey::Escape || event_.key == UiKey::Tab) {
                keyboard_ = {};
            }
            // A focused field uses up every key, including those it does nothing with, so no later
            // control or client reacts to it.
            Use();
            break;
        default:
            break;
    }
    Draw(DevGuiControl::TextField, r, out, style, false, false, keyboard_ == id);
    return out;
}

void DevGui::BeginArea(Rect rect) {
    Rect r = Offset(rect);
    int index = Open(EntryKind::Area, r.size());
    if (layoutPass_ && index >= 0) entries_[index].rect = r;
    offsets_.push_back(r.position());
}

void DevGui::EndArea() { Close(); }

void DevGui::Box(std::string_view text, DevGuiOptions options, const DevGuiStyle* style) {
    const DevGuiStyle& s = style ? *style : skin;
    Rect r = Place(EntryKind::Control, ContentSize(text, s, options), options.width < 0);
    if (!layoutPass_) Draw(DevGuiControl::Box, r, text, style);
}

void DevGui::Label(std::string_view text, DevGuiOptions options, const DevGuiStyle* style) {
    const DevGuiStyle& s = style ? *style : skin;
    Rect r = Place(EntryKind::Control, ContentSize(text, s, options), options.width < 0);
    if (!layoutPass_) Draw(DevGuiControl::Label, r, text, style);
}

bool DevGui::Button(std::string_view text, DevGuiOptions options, const DevGuiStyle* style) {
    const DevGuiStyle& s = style ? *style : skin;
    Rect r = Place(EntryKind::Control, ContentSize(text, s, options), options.width < 0);
    if (layoutPass_) return false;
    offsets_.push_back({0, 0});  // laid-out rects are already on the screen
    bool clicked = Button(r, text, style);
    offsets_.pop_back();
    return clicked;
}

std::string DevGui::TextField(std::string_view text, DevGuiOptions options, int maxLength) {
    Rect r = Place(EntryKind::Control, ContentSize(text, skin, options, 60), options.width < 0);
    if (layoutPass_) return std::string(text);
    offsets_.push_back({0, 0});
    std::string out = TextField(r, text, maxLength);
    offsets_.pop_back();
    return out;
}

bool DevGui::Toggle(bool value, std::string_view text, DevGuiOptions options) {
    Rect r = Place(EntryKind::Control, ContentSize(text, skin, options, skin.fontSize * 1.5f), options.width < 0);
    if (layoutPass_) return value;
    offsets_.push_back({0, 0});
    bool out = Toggle(r, value, text);
    offsets_.pop_back();
    return out;
}

void DevGui::BeginHorizontal() { Open(EntryKind::Row, {-1, -1}); }
void DevGui::EndHorizontal() { Close(); }
void DevGui::BeginVertical() { Open(EntryKind::Column, {-1, -1}); }
void DevGui::EndVertical() { Close(); }
void DevGui::Space(float pixels) { Place(EntryKind::Space, {pixels, pixels}, false); }
void DevGui::FlexibleSpace() { Place(EntryKind::Flexible, {0, 0}, false); }

// The position lives with the caller, who must pass the returned value back in on the next call,
// as entries are rebuilt each time.
Vec2 DevGui::BeginScrollView(Vec2 scroll, DevGuiOptions options) {
    int index = Open(EntryKind::Scroll, {options.width, options.height});
    if (index < 0) {
        clips_.push_back({});
        return scroll;
    }
    Entry& e = entries_[index];
    if (layoutPass_) {
        e.scroll = scroll;
        clips_.push_back({});
        return scroll;
    }
    Vec2 limit{std::max(0.0f, e.contentSize.x - e.rect.width), std::max(0.0f, e.contentSize.y - e.rect.height)};
    scroll = glm::clamp(scroll, Vec2{0, 0}, limit);
    if (event_.type == DevGuiEvent::Scroll && Inside(e.rect)) {
        // With delta.y 1, position 100 becomes 80. Rows in this call keep their old rects; the
        // repaint later in the frame lays them out anew from the value the caller stored.
        scroll.y = std::clamp(scroll.y - event_.delta.y * kWheelStep, 0.0f, limit.y);
        scroll.x = std::clamp(scroll.x - event_.delta.x * kWheelStep, 0.0f, limit.x);
        Use();
    }
    clips_.push_back(clips_.empty() ? e.rect : Intersection(clips_.back(), e.rect));
    return scroll;
}

void DevGui::EndScrollView() { Close(); }

}  // namespace tolvan
