/*
 * Maps a material's shader name to the inputs that shader reads and the queue it draws in.
 * SurfaceOf starts from the plain surface's defaults and changes only what a known name needs;
 * RenderQueueOf turns to it when the material sets no queue.
 */
#include "platform/render/ShaderSurface.h"

#include "platform/render/Material.h"

namespace tolvan {

ShaderSurface SurfaceOf(std::string_view name) {
    ShaderSurface s;
    // Names match exactly, case included; a misspelt one falls through to the Standard surface at
    // queue 2000.
    if (name == "Tolvan/RoadHigh") {
        s.kind = SurfaceKind::Road;
        s.mainTex2 = s.bumpMap = s.reflectionMask = s.specular = true;
    } else if (name == "Tolvan/Road") {
        s.kind = SurfaceKind::Road;
        s.mainTex2 = s.reflectionMask = s.specular = true;
    } else if (name == "Tolvan/StockDetail") {
        s.detailTex = true;
    } else if (name == "Tolvan/Building") {
        s.kind = SurfaceKind::Building;
        s.reflectionMask = s.emissionTex = true;
    } else if (name == "Tolvan/WaterMedium") {
        s.kind = SurfaceKind::Water;
        s.secondTex = s.specular = true;
        // Above kFirstBlended (2500), so water lets what is behind show through, yet below the
        // 3000 of glow, particles and rain.
        s.queue = 2998;
    } else if (name == "Tolvan/WaterHigh") {
        s.kind = SurfaceKind::Water;
        s.bumpMap = s.specular = true;
        s.queue = 2998;
    } else if (name == "Tolvan/SkyGradient") {
        s.kind = SurfaceKind::Sky;
        // Below kGeometry (2000), so the sky's queue number comes before those of solid surfaces.
        s.queue = 1000;
    } else if (name == "Tolvan/LightBeam" || name == "Neon") {
        s.kind = SurfaceKind::Glow;
        s.queue = RenderQueue::kTransparent;
    } else if (name == "Tolvan/ParticleAdditive") {
        s.kind = SurfaceKind::Glow;  // added to what lies behind: flames, sparks, halos
        s.queue = RenderQueue::kTransparent;
    } else if (name == "Tolvan/Particle") {
        s.queue = RenderQueue::kTransparent;  // blended over what lies behind: smoke
    } else if (name == "Tolvan/RainStreak") {
        s.kind = SurfaceKind::Rain;
        s.queue = RenderQueue::kTransparent;
    }
    // "Standard", "Tolvan/StockDiffuse" and any other name: the plain lit surface.
    return s;
}

int RenderQueueOf(const Material& material) {
    // Zero counts as the material's own queue; only a negative value asks the shader. A material
    // at -1 with "Tolvan/WaterHigh" gets 2998.
    return material.renderQueue >= 0 ? material.renderQueue : SurfaceOf(material.shader).queue;
}

}  // namespace tolvan
