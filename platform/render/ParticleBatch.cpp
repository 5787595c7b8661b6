/*
 * Turns live particles into camera-facing triangles, one batch per visible system. For each system
 * it picks the share to draw, sorts by distance where blending needs it, and writes quads or rain
 * streaks into a batch reused from the last call. At the end it drops the spare batches and puts
 * the rest in drawing order. It reads particle state without advancing it, so the systems should
 * be updated first.
 */
#include "platform/render/ParticleBatch.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ShaderSurface.h"
#include "platform/render/Texture2D.h"

namespace tolvan {

namespace {
// A drop is seen where it fell in the last few hundredths of a second.
constexpr float kStreakSeconds = 0.045f;

// Corners go round the quad; the first two take colour ca and the last two cb, which lets a streak
// fade from one end to the other.
void Quad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color ca, Color cb) {
    const int base = m.vertexCount();
    m.vertices.insert(m.vertices.end(), {a, b, c, d});
    m.colors.insert(m.colors.end(), {ca, ca, cb, cb});
    m.uv.insert(m.uv.end(), {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)});
    m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}
// What a system without a picture draws: a soft round dot rather than a hard square.
std::shared_ptr<Texture> SoftDot() {
    // Built on the first call and then shared by the systems that need it.
    static const std::shared_ptr<Texture> dot = [] {
        constexpr int kSide = 32;
        auto t = std::make_shared<Texture2D>(kSide, kSide);
        t->name = "Soft Dot";
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Samples pixel centres over -1..1, so the dot is symmetric: x = 0 gives -0.96875
                // and x = 31 gives 0.96875.
                const float u = (static_cast<float>(x) + 0.5f) / kSide * 2 - 1, v = (static_cast<float>(y) + 0.5f) / kSide * 2 - 1;
                const float a = std::clamp(1 - std::sqrt(u * u + v * v), 0.0f, 1.0f);
                // Smooths the falloff so it has no hard rim: 0.5 stays 0.5, while 0.1 drops to
                // 0.028.
                t->SetPixel(x, y, Color{1, 1, 1, a * a * (3 - 2 * a)});
            }
        t->Apply();
        return t;
    }();
    return dot;
}
}  // namespace

void BuildParticleBatches(World& world, const ParticleView& view, std::vector<ParticleBatch>& batches) {
    size_t used = 0;
    // Kept between calls to reuse its memory, so it must be cleared for each system.
    thread_local std::vector<std::pair<float, size_t>> order;
    for (ParticleSystem* ps : world.FindObjectsOfType<ParticleSystem>()) {
        if (!ps->enabled() || ps->particleCount() == 0 || !(view.cullingMask & Layers::Mask(ps->gameObject().layer())))
            continue;
        const Material* material = ps->material.get();
        const SurfaceKind kind = material ? SurfaceOf(material->shader).kind : SurfaceKind::Standard;
        const bool streaks = kind == SurfaceKind::Rain;
        // Grows the list only when the old batches run out. The reference taken below stays valid
        // because nothing is added again until the next system.
        if (used == batches.size()) batches.emplace_back();
        ParticleBatch& batch = batches[used++];
        batch.mesh.Clear();
        batch.texture = material ? material->mainTexture() : nullptr;
        if (!batch.texture && !streaks) batch.texture = SoftDot();
        batch.additive = kind == SurfaceKind::Glow;
        batch.distance = Magnitude(ps->transform().position() - view.eye);

        const bool local = ps->simulationSpace == ParticleSystemSimulationSpace::Local;
        const Transform& t = ps->transform();
        const auto& all = ps->particles();
        // Rounds up, so any share above 0 shows at least one particle of a live system.
        const size_t shown = static_cast<size_t>(std::ceil(static_cast<float>(all.size()) * std::clamp(view.share, 0.0f, 1.0f)));
        // The material's colour tints what the particles carry.
        const Color tint = material ? material->color() : Color::white();
        order.clear();
        for (size_t k = 0; k < shown; ++k) {
            // Picks evenly across the list rather than its front: 3 shown of 5 gives indices 0, 1
            // and 3.
            const size_t i = shown == all.size() ? k : k * all.size() / shown;
            const Vec3 at = local ? t.TransformPoint(all[i].position) : all[i].position;
            order.emplace_back(Magnitude(at - view.eye), i);
        }
        // Blended smoke reads right only when each puff covers what lies behind it.
        if (!batch.additive && !streaks)
            std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [distance, i] : order) {
            const Particle& p = all[i];
            const Vec3 at = local ? t.TransformPoint(p.position) : p.position;
            const float h = p.size * 0.5f;
            Color c = p.color * tint;
            if (streaks) {
                // The distance fallen during the streak time: at 10 m/s the streak is 0.45 m long.
                const Vec3 fall = (local ? t.TransformDirection(p.velocity) : p.velocity) * kStreakSeconds;
                const Vec3 tail = at - fall;
                // Square to both the fall and the line of sight, so the streak shows its flat
                // side. It shrinks to nothing when looking straight along the fall, and such a
                // drop is skipped.
                Vec3 side = Cross(fall, view.eye - at);
                if (Magnitude(side) < 1e-6f) continue;
                // At least about a pixel and a half wide, however far, so distant drops do not flicker away.
                side = Normalized(side) * std::max(h, distance * 0.0012f);
                Color faded = c;
                faded.a = 0;
                // The tail corners come first and take the transparent colour; the head keeps the
                // full one.
                Quad(batch.mesh, tail - side, tail + side, at + side, at - side, faded, c);
                continue;
            }
            const float life = p.startLifetime > 0 ? p.remainingLifetime / p.startLifetime : 1;
            // Full strength until half the life is left, then down to zero: with a quarter left,
            // alpha is multiplied by 0.5.
            c.a *= std::clamp(life * 2, 0.0f, 1.0f);
            const Vec3 r = view.right * h, u = view.up * h;
            Quad(batch.mesh, at - r - u, at - r + u, at + r + u, at + r - u, c, c);
        }
        batch.particles = static_cast<int>(order.size());
        // Hands the slot back when no triangle was written, so the next system overwrites it or
        // the resize below drops it.
        if (batch.mesh.triangles.empty()) --used;
    }
    batches.resize(used);
    // Blended far to near first; the additive ones after, as adding does not care for order.
    std::stable_sort(batches.begin(), batches.end(), [](const ParticleBatch& a, const ParticleBatch& b) {
        if (a.additive != b.additive) return !a.additive;
        // Two additive batches compare equal both ways, which the sort requires, and stay in the
        // order found.
        return !a.additive && a.distance > b.distance;
    });
}

}  // namespace tolvan
