#pragma once
// The scene's tyre marks: one dynamic mesh kept as a ring of 1024 sections, each section a
// quad joined to the previous section of its strip. All storage is made once.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/Platform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace Vrak {

class Skidmark : public Component {
public:
    static constexpr int MAX_MARKS = 1024;
    static constexpr float MARK_WIDTH = 0.35f;     // metres
    static constexpr float GROUND_OFFSET = 0.02f;  // metres above the ground
    static constexpr float MIN_DISTANCE = 1;       // metres between sections of a strip
    static constexpr float MIN_SQR_DISTANCE = MIN_DISTANCE * MIN_DISTANCE;

    struct MarkSection {
        Vec3 Pos{0, 0, 0};
        Vec3 Normal{0, 0, 0};
        Vec4 Tangent{0, 0, 0, 0};
        Vec3 Posl{0, 0, 0};
        Vec3 Posr{0, 0, 0};
        uint8_t Intensity = 0;
        int LastIndex = 0;  // the previous section of the strip; -1 starts a strip
    };

    std::shared_ptr<Material> skidmarksMaterial;
    int markIndex = 0;  // the next section to write
    std::vector<MarkSection> skidmarks;
    std::shared_ptr<Mesh> marksMesh;
    Ref<MeshRenderer> mr;
    Ref<MeshFilter> mf;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec4> tangents;
    std::vector<Color32> colors;
    std::vector<Vec2> uvs;
    std::vector<int> triangles;
    bool updated = false;
    bool haveSetBounds = false;

    void Start() override;
    void LateUpdate() override;

    // Adds a section at a ground contact; returns the slot written, `lastIndex` when the
    // point is too close to it, or -1 for a negative intensity.
    int AddSkidMark(Vec3 pos, Vec3 normal, float intensity, int lastIndex);
    void ClearSkidmarks();

private:
    void UpdateSkidmarksMesh(int slot);
    void AllocateArrays();
};

}  // namespace Vrak
