#pragma once
// What the window draws of the scene's particle systems this frame, worked out on the CPU
// so it can be checked headless: one batch per system, each particle a square facing the
// camera (a rain drop a streak along its fall) with its picture's coordinates and its
// colour fading out over the last half of its life. Blended systems come first, far to
// near, their particles far to near too; additive ones follow in any order.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/Mesh.h"

namespace tolvan {

class Texture;
class World;

struct ParticleView {
    Vec3 eye{0, 0, 0};
    Vec3 right{1, 0, 0};  // the camera's axes in the world
    Vec3 up{0, 1, 0};
    int cullingMask = ~0;
    float share = 1;  // of each system's particles drawn (the quality level's)
};

struct ParticleBatch {
    std::shared_ptr<Texture> texture;  // a soft dot for a system without a picture; null for rain
    bool additive = false;
    float distance = 0;  // of the system from the eye
    int particles = 0;
    Mesh mesh;
};

// Fills `batches` (reusing its meshes); systems with nothing to draw give no batch.
void BuildParticleBatches(World& world, const ParticleView& view, std::vector<ParticleBatch>& batches);

}  // namespace tolvan
