#pragma once
// Triangle mesh data shared by mesh filters, renderers and mesh colliders. Plain arrays,
// like the engines game code is written for: a vertex's normal, tangent, colour and
// texture coordinates sit at the same index as its position.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/Bounds.h"
#include "platform/render/Color.h"

namespace tolvan {

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string meshName) : name(std::move(meshName)) {}

    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec4> tangents;
    std::vector<Color> colors;
    std::vector<Vec2> uv;
    std::vector<Vec2> uv2;
    std::vector<int> triangles;  // three vertex indices per triangle, clockwise seen from the front
    Bounds bounds;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    bool isDynamic() const { return dynamic_; }
    // Hints that the vertices change often, so a renderer keeps them in a streaming buffer.
    void MarkDynamic() { dynamic_ = true; }
    void Clear();
    void RecalculateBounds();
    // Area-weighted smooth normals from the triangles.
    void RecalculateNormals();
    // Tangents from the first texture coordinates; w holds the bitangent's handedness.
    void RecalculateTangents();
    // Checks every triangle index against the vertex count; a bad mesh is logged once by the caller.
    bool Valid() const;

    // A unit cube centred on the origin, 24 vertices with uv per face (for tests and placeholders).
    static std::shared_ptr<Mesh> Cube(Vec3 size = Vector3::one);
    // A flat grid in the XZ plane facing up, uv from 0 to 1 across it.
    static std::shared_ptr<Mesh> Plane(float sizeX, float sizeZ, int cellsX = 1, int cellsZ = 1);

private:
    bool dynamic_ = false;
};

}  // namespace tolvan
