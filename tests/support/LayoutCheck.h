#pragma once
// What a player sees of a screen, checked the way a person would look at it: every shown
// control (button, toggle, slider, field, dropdown), every shown text and every window (a
// shown panel picture that holds other widgets), each by its rectangle on the screen, must
// neither lie on another nor run off the screen, and no text may be cut off. A control's or
// a window's own parts (its label, its pictures) are part of it; what is drawn behind a
// full-screen dimmer (a modal's backdrop) is not on the screen any more.
#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace tolvan::testing {

struct LayoutItem {
    SceneObject* object = nullptr;
    Rect rect;
    const char* kind = "";
    size_t drawn = 0;     // its place in the draw order, back to front
    bool opaque = false;  // a window that hides what lies wholly under it
};

inline std::string PathOf(const SceneObject& o) {
    std::string path = o.name();
    for (const Transform* t = o.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
}

inline bool Encloses(const SceneObject& outer, const SceneObject& inner) {
    return &outer == &inner || inner.transform().IsChildOf(outer.transform());
}

// The control that a graphic is part of, if any: itself or its nearest holder.
inline SceneObject* ControlOf(SceneObject& o) {
    for (Transform* t = &o.transform(); t; t = t->parent()) {
        SceneObject& g = t->gameObject();
        if (g.GetComponent<Selectable>() || g.GetComponent<ScrollRect>()) return &g;
    }
    return nullptr;
}

inline Rect Overlap(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The part of a text's rectangle that its letters take.
inline std::optional<Rect> InkOf(const Text& text) {
    std::optional<Rect> ink;
    for (const TextDrawRun& run : text.DrawRuns()) {
        if (run.text.find_first_not_of(' ') == std::string::npos) continue;
        if (!ink) ink = run.rect;
        else {
            const float x0 = std::min(ink->x, run.rect.x), y0 = std::min(ink->y, run.rect.y);
            const float x1 = std::max(ink->x + ink->width, run.rect.x + run.rect.width);
            const float y1 = std::max(ink->y + ink->height, run.rect.y + run.rect.height);
            ink = Rect{x0, y0, x1 - x0, y1 - y0};
        }
    }
    if (ink) {
        // A line box is taller than its letters: half the leading above and below is air.
        const float air = std::min(ink->height * 0.12f, 4.0f);
        ink->y += air;
        ink->height = std::max(0.0f, ink->height - 2 * air);
    }
    return ink;
}

// The screen's problems, one line each; empty when it reads cleanly.
inline std::vector<std::string> LayoutProblems(World& world, float tolerance = 2.0f) {
    EventSystem& events = EventSystem::Of(world);
    const Vec2 screen = events.screenSize();
    std::vector<Graphic*> drawn = events.DrawList();
    // Behind a shown full-screen backdrop nothing is on the screen any more.
    size_t first = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        Graphic& g = *drawn[i];
        const Rect r = g.rectTransform() ? g.rectTransform()->ScreenRect() : Rect{};
        if (g.color.a > 0.2f && g.IsRaycastTarget() && r.width >= screen.x * 0.95f && r.height >= screen.y * 0.95f &&
            dynamic_cast<Image*>(&g))
            first = i;
    }
    std::vector<LayoutItem> items;
    std::vector<std::string> problems;
    auto add = [&](SceneObject& o, Rect r, const char* kind, size_t at, bool opaque = false) {
        for (const LayoutItem& it : items)
            if (it.object == &o) return;
        items.push_back({&o, r, kind, at, opaque});
    };
    for (size_t i = first; i < drawn.size(); ++i) {
        Graphic& g = *drawn[i];
        SceneObject& o = g.gameObject();
        if (!o.activeInHierarchy() || g.color.a <= 0.05f) continue;
        if (SceneObject* control = ControlOf(o)) {
            if (auto* rt = control->GetComponent<RectTransform>()) add(*control, rt->ScreenRect(), "control", i);
            if (auto* text = dynamic_cast<Text*>(&g); text && !text->ComputeLayout().fits && !text->bestFit)
                problems.push_back(fmt::format("\"{}\" is cut off (\"{}\")", PathOf(o), text->plainText()));
            continue;
        }
        if (auto* text = dynamic_cast<Text*>(&g)) {
            if (auto ink = InkOf(*text)) add(o, *ink, "text", i);
            if (!text->ComputeLayout().fits && !text->bestFit)
                problems.push_back(fmt::format("\"{}\" is cut off (\"{}\")", PathOf(o), text->plainText()));
            continue;
        }
        // A window: a shown picture that holds other shown widgets.
        if (dynamic_cast<Image*>(&g) && g.color.a > 0.3f && o.transform().childCount() > 0 && g.rectTransform()) {
            bool holds = false;
            for (size_t k = i + 1; k < drawn.size() && !holds; ++k) holds = drawn[k]->gameObject().transform().IsChildOf(o.transform());
            const Rect r = g.rectTransform()->ScreenRect();
            if (holds && (r.width < screen.x * 0.95f || r.height < screen.y * 0.95f)) add(o, r, "window", i, g.color.a >= 0.99f);
        }
    }
    // What an opaque window drawn later covers whole is out of sight, not in the way.
    const std::vector<LayoutItem> all = items;
    std::erase_if(items, [&](const LayoutItem& it) {
        for (const LayoutItem& w : all) {
            if (!w.opaque || w.drawn <= it.drawn || Encloses(*w.object, *it.object) || Encloses(*it.object, *w.object)) continue;
            const Rect in = Overlap(w.rect, it.rect);
            if (in.width >= it.rect.width - 0.5f && in.height >= it.rect.height - 0.5f) return true;
        }
        return false;
    });
    for (const LayoutItem& it : items) {
        const Rect& r = it.rect;
        if (r.x < -tolerance || r.y < -tolerance || r.x + r.width > screen.x + tolerance || r.y + r.height > screen.y + tolerance)
            problems.push_back(fmt::format("{} \"{}\" runs off the screen ({:.0f},{:.0f} {:.0f}x{:.0f})", it.kind, PathOf(*it.object),
                                           r.x, r.y, r.width, r.height));
    }
    for (size_t a = 0; a < items.size(); ++a)
        for (size_t b = a + 1; b < items.size(); ++b) {
            const LayoutItem &p = items[a], &q = items[b];
            if (Encloses(*p.object, *q.object) || Encloses(*q.object, *p.object)) continue;
            const Rect overlap = Overlap(p.rect, q.rect);
            if (overlap.width > tolerance && overlap.height > tolerance)
                problems.push_back(fmt::format("{} \"{}\" and {} \"{}\" overlap ({:.0f}x{:.0f} at {:.0f},{:.0f})", p.kind,
                                               PathOf(*p.object), q.kind, PathOf(*q.object), overlap.width, overlap.height,
                                               overlap.x, overlap.y));
        }
    return problems;
}

}  // namespace tolvan::testing
