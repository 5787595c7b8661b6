#pragma once
// Draws the mesh of the object's MeshFilter with its materials, one per sub-mesh. Headless
// it only holds the state the window backend reads.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"

namespace tolvan {

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };
enum class LightProbeUsage { Off, BlendProbes, UseProxyVolume };
enum class ReflectionProbeUsage { Off, BlendProbes, BlendProbesAndSkybox, Simple };

class MeshRenderer : public Component {
public:
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
    ReflectionProbeUsage reflectionProbeUsage = ReflectionProbeUsage::BlendProbes;
    int sortingOrder = 0;
    int lightmapIndex = -1;

    // The first material; null when there is none.
    std::shared_ptr<Material> sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // The first material to edit: the first call gives this renderer its own copies.
    std::shared_ptr<Material> material();
    const std::vector<std::shared_ptr<Material>>& materials();
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }

    // The world box of the filter's mesh; empty at the object's position without a mesh.
    Bounds bounds() const;
    bool isVisible() const { return enabled() && isActiveAndEnabled(); }

private:
    void OwnMaterials();
    bool ownsCopies_ = false;
};

}  // namespace tolvan
