#pragma once
// What the random-look components share: the draws, and the renderer's own copy of one of
// its materials. A list index outside its list is never used: the caller leaves the
// property as the model has it.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/random.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace Vrak::Looks {

// Red first, then green, then blue, each from 0 to 1; alpha 1.
inline tolvan::Color RandomColour(tolvan::Random& random) {
    const float r = random.Range(0.0f, 1.0f);
    const float g = random.Range(0.0f, 1.0f);
    const float b = random.Range(0.0f, 1.0f);
    return {r, g, b, 1};
}

template <typename List>
bool Holds(const List& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

// The renderer's copy of material `index` (the first request copies all of them); null
// without a renderer or when it has no such material.
inline std::shared_ptr<tolvan::Material> OwnMaterial(tolvan::MeshRenderer* renderer, int index) {
    if (!renderer) return nullptr;
    const auto& materials = renderer->materials();
    return Holds(materials, index) ? materials[static_cast<size_t>(index)] : nullptr;
}

// One look of a paint randomiser: drawn by the controller, copied by the pieces that share it.
struct PaintDraw {
    tolvan::Color color = tolvan::Color::black();
    float metal = 0;
    float gloss = 0;
    tolvan::Color EmitColor = tolvan::Color::black();
    int LiveryIndex = 0;
};

// Colour, metal, gloss 0.4 to 1, an emission colour times 1.5 (alpha too), then the livery
// index from 0 to `liveries` (0 when the list is empty).
inline PaintDraw DrawPaint(tolvan::Random& random, size_t liveries) {
    PaintDraw d;
    d.color = RandomColour(random);
    d.metal = random.Range(0.0f, 1.0f);
    d.gloss = random.Range(0.4f, 1.0f);
    d.EmitColor = RandomColour(random) * 1.5f;
    d.LiveryIndex = random.Range(0, static_cast<int>(liveries));
    return d;
}

}  // namespace Vrak::Looks
