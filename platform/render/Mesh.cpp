/*
 * Builds simple meshes and derives bounds, normals and tangents from the vertex and index arrays.
 * Nothing is recomputed by itself: after editing vertices, call the Recalculate methods again,
 * normals before tangents, because tangents are made perpendicular to the normals. Normals and
 * tangents check the indices first and leave default values on a mesh that fails.
 */
#include "platform/render/Mesh.h"

#include <cmath>
#include <utility>

namespace tolvan {

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    tangents.clear();
    colors.clear();
    uv.clear();
    uv2.clear();
    triangles.clear();
    bounds = {};
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    Vec3 lo = vertices[0], hi = vertices[0];
    for (const Vec3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds.SetMinMax(lo, hi);
}

bool Mesh::Valid() const {
    if (triangles.size() % 3 != 0) return false;
    for (int i : triangles)
        if (i < 0 || i >= vertexCount()) return false;
    return true;
}

void Mesh::RecalculateNormals() {
    // Zeroed first because the loop below adds to them; with bad indices they stay zero but still
    // match the vertex count.
    normals.assign(vertices.size(), Vec3(0));
    if (!Valid()) return;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const auto a = static_cast<size_t>(triangles[t]), b = static_cast<size_t>(triangles[t + 1]),
                   c = static_cast<size_t>(triangles[t + 2]);
        // Triangles wind clockwise seen from the front in the game's left-handed view;
        // with the same numbers in GLM's algebra that makes (b - a) x (c - a) the front.
        Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // larger triangles pull harder on a shared vertex.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals) n = Normalized(n);
}

void Mesh::RecalculateTangents() {
    // This default remains for vertices that get no usable direction, and for the whole mesh when
    // the indices are bad or the uv count differs.
    tangents.assign(vertices.size(), Vec4(1, 0, 0, 1));
    if (!Valid() || uv.size() != vertices.size()) return;
    std::vector<Vec3> tan(vertices.size(), Vec3(0)), bitan(vertices.size(), Vec3(0));
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const auto a = static_cast<size_t>(triangles[t]), b = static_cast<size_t>(triangles[t + 1]),
                   c = static_cast<size_t>(triangles[t + 2]);
        Vec3 e1 = vertices[b] - vertices[a], e2 = vertices[c] - vertices[a];
        Vec2 d1 = uv[b] - uv[a], d2 = uv[c] - uv[a];
        float det = d1.x * d2.y - d2.x * d1.y;
        // The uv corners lie on a line or a point, so they define no direction, and dividing by
        // det would blow up.
        if (std::fabs(det) < 1e-12f) continue;
        float r = 1.0f / det;
        // Solves the two edges for the direction in which u grows, and below for v. With uv steps
        // d1 = (1, 0) and d2 = (0, 1), det is 1, sdir is e1 and tdir is e2.
        Vec3 sdir = (e1 * d2.y - e2 * d1.y) * r;
        Vec3 tdir = (e2 * d1.x - e1 * d2.x) * r;
        for (size_t i : {a, b, c}) {
            tan[i] += sdir;
            bitan[i] += tdir;
        }
    }
    for (size_t i = 0; i < vertices.size(); ++i) {
        Vec3 n = i < normals.size() ? normals[i] : Vec3(0, 1, 0);
        // Takes out the part along the normal so the tangent lies in the surface.
        Vec3 t = Normalized(tan[i] - n * Dot(n, tan[i]));
        if (t == Vec3(0)) continue;
        // Mirrored uv turns the summed bitangent against cross(n, t); w = -1 records that so the
        // bitangent can be rebuilt.
        float w = Dot(Cross(n, t), bitan[i]) < 0 ? -1.0f : 1.0f;
        tangents[i] = Vec4(t, w);
    }
}

std::shared_ptr<Mesh> Mesh::Plane(float sizeX, float sizeZ, int cellsX, int cellsZ) {
    auto mesh = std::make_shared<Mesh>("Plane");
    cellsX = cellsX < 1 ? 1 : cellsX;
    cellsZ = cellsZ < 1 ? 1 : cellsZ;
    for (int z = 0; z <= cellsZ; ++z)
        for (int x = 0; x <= cellsX; ++x) {
            float u = static_cast<float>(x) / static_cast<float>(cellsX);
            float v = static_cast<float>(z) / static_cast<float>(cellsZ);
            mesh->vertices.push_back({(u - 0.5f) * sizeX, 0, (v - 0.5f) * sizeZ});
            mesh->uv.push_back({u, v});
            mesh->normals.push_back(Vector3::up);
        }
    // There is one more vertex than cells along a row. With cellsX = 2, row is 3, so the cell at x
    // = 1, z = 0 has i = 1 and uses vertices 1, 2, 4 and 5.
    const int row = cellsX + 1;
    for (int z = 0; z < cellsZ; ++z)
        for (int x = 0; x < cellsX; ++x) {
            int i = z * row + x;
            // Both triangles wind so that cross(b - a, c - a) points up.
            mesh->triangles.insert(mesh->triangles.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
        }
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Cube(Vec3 size) {
    auto mesh = std::make_shared<Mesh>("Cube");
    const Vec3 h = size * 0.5f;
    // Each face: its normal and two axes spanning it, ordered below so cross(u, v) is the normal.
    const Vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& face : faces) {
        Vec3 f[3] = {face[0], face[1], face[2]};
        // A pair listed the other way round is swapped, as the index order below faces outwards
        // only when cross(u, v) is the normal.
        if (Dot(Cross(f[1], f[2]), f[0]) < 0) std::swap(f[1], f[2]);
        const int base = mesh->vertexCount();
        const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const Vec2& c : corners) {
            // Maps corner values 0 and 1 to -1 and 1, giving a cube from -1 to 1 that the half
            // size then scales. Corners are not shared between faces, so edges stay sharp.
            Vec3 p = f[0] + f[1] * (c.x * 2 - 1) + f[2] * (c.y * 2 - 1);
            mesh->vertices.push_back(p * h);
            mesh->normals.push_back(f[0]);
            mesh->uv.push_back(c);
        }
        mesh->triangles.insert(mesh->triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace tolvan
