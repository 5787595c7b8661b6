/*
 * Plain data with no logic: two lists of surface descriptions, one told apart by texture, the
 * other by physics material.
 */
#pragma once
// The table of road and off-road surfaces the scenes carry for the framework's vehicles.
#include <memory>
#include <string>
#include <vector>

#include "common/Platform.h"
#include "platform/audio/AudioClip.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/render/Texture.h"

namespace Vrak {

class SurfaceManager : public Component {
public:
    // Entries of both lists start as OnRoad, so an off-road surface has to be marked.
    enum class SurfaceType { OnRoad = 0, OffRoad = 1 };

    struct TerrainSurface {
        std::string surfaceName;
        SurfaceType surfaceType = SurfaceType::OnRoad;
        std::shared_ptr<Texture> texture;
        Ref<SceneObject> skidParticle;
        std::shared_ptr<AudioClip> skidSound;
        // Both flags start off; a surface has to opt in to skid marks and to being a penalty
        // surface.
        bool allowSkidmark = false;
        bool isPenaltySurface = false;
    };

    // The same fields as TerrainSurface, with a physics material in place of the texture.
    struct PhysicMaterialSurface {
        std::string surfaceName;
        SurfaceType surfaceType = SurfaceType::OnRoad;
        std::shared_ptr<PhysicMaterial> physicMaterial;
        Ref<SceneObject> skidParticle;
        std::shared_ptr<AudioClip> skidSound;
        bool allowSkidmark = false;
        bool isPenaltySurface = false;
    };

    std::vector<TerrainSurface> terrainSurfaceTypes;
    std::vector<PhysicMaterialSurface> physicMaterialSurface;
};

}  // namespace Vrak
