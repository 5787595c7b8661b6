/*
 * Builds flat-shaded car part meshes from a size, centred on the origin. Each shape describes
 * itself as rings of points, and Builder::Loft joins neighbouring rings into bands and caps the
 * two ends. Faces are turned outward by a direction test rather than by the order of their
 * corners. Named picks the shape function from its text name, and Done finishes the mesh once all
 * its solids are added.
 */
#include "platform/vehicle/CarShapes.h"

#include <cmath>
#include <vector>

namespace tolvan::CarShapes {

namespace {
constexpr float kPi = 3.14159265f;

// Flat-shaded faces: each face gets its own vertices and its outward normal.
class Builder {
public:
    explicit Builder(std::string name) : mesh_(std::make_shared<Mesh>(std::move(name))) {}

    // Corners may come in either winding: if the normal points against `outward`, two are swapped
    // and the normal is taken again. Only the sign of the dot product matters, so `outward` need
    // not have unit length.
    void Tri(Vec3 a, Vec3 b, Vec3 c, Vec3 outward) {
        Vec3 n = Cross(b - a, c - a);
        if (Dot(n, outward) < 0) std::swap(b, c);
        n = Cross(b - a, c - a);
        const float len = Magnitude(n);
        // A face without area has no direction, and dividing by its length would put NaN into the
        // normals.
        if (len < 1e-9f) return;
        n = n / len;
        const int base = mesh_->vertexCount();
        for (const Vec3& p : {a, b, c}) {
            mesh_->vertices.push_back(p);
            mesh_->normals.push_back(n);
            // Texture coordinates depend on position alone, so faces that meet at an edge agree
            // there although they share no vertices.
            mesh_->uv.push_back({p.x + p.z, p.y + p.z});
        }
        mesh_->triangles.insert(mesh_->triangles.end(), {base, base + 1, base + 2});
    }
    // Corners must run round the outline, as the quad is split along a to c. Each half gets its
    // own normal, so a twisted quad shows a crease.
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward) {
        Tri(a, b, c, outward);
        Tri(a, c, d, outward);
    }
    // A convex ring of points joined to a centre, facing `outward`.
    void Fan(const std::vector<Vec3>& ring, Vec3 centre, Vec3 outward) {
        for (size_t i = 0; i < ring.size(); ++i) Tri(centre, ring[i], ring[(i + 1) % ring.size()], outward);
    }
    // Joins two rings of equal size; faces point away from `inside`.
    void Band(const std::vector<Vec3>& a, const std::vector<Vec3>& b, Vec3 inside) {
        // Point i of one ring is joined to point i of the other, so both must start at the same
        // place and run the same way round. The modulo closes the ring.
        for (size_t i = 0; i < a.size(); ++i) {
            const size_t j = (i + 1) % a.size();
            const Vec3 mid = (a[i] + a[j] + b[i] + b[j]) * 0.25f;
            Quad(a[i], a[j], b[j], b[i], mid - inside);
        }
    }
    // Extrudes convex sections placed along z into a closed solid.
    void Loft(const std::vector<std::vector<Vec3>>& sections) {
        // The mean of all points serves only the end caps, which face away from it.
        Vec3 inside{0, 0, 0};
        size_t n = 0;
        for (const auto& s : sections)
            for (const Vec3& p : s) inside = inside + p, ++n;
        inside = inside / static_cast<float>(n);
        for (size_t k = 0; k + 1 < sections.size(); ++k) {
            // Each band's own centre keeps the outward test right on tapered ends.
            Vec3 c{0, 0, 0};
            for (const Vec3& p : sections[k]) c = c + p;
            for (const Vec3& p : sections[k + 1]) c = c + p;
            // Doubling the first ring's count relies on both rings having the same number of
            // points.
            c = c / static_cast<float>(sections[k].size() * 2);
            Band(sections[k], sections[k + 1], c);
        }
        auto centre = [](const std::vector<Vec3>& s) {
            Vec3 c{0, 0, 0};
            for (const Vec3& p : s) c = c + p;
            return c / static_cast<float>(s.size());
        };
        // Only the first and last sections are capped, so inner ones leave no hidden walls.
        Fan(sections.front(), centre(sections.front()), centre(sections.front()) - inside);
        Fan(sections.back(), centre(sections.back()), centre(sections.back()) - inside);
    }
    std::shared_ptr<Mesh> Done() {
        mesh_->RecalculateBounds();
        mesh_->RecalculateTangents();
        return mesh_;
    }

private:
    std::shared_ptr<Mesh> mesh_;
};

// A section across the car at z: bottom width, top width, bottom and top heights.
std::vector<Vec3> Trapezoid(float z, float bottomHalf, float topHalf, float bottom, float top, float chamfer) {
    // Six points in order round the outline. The sides stand upright to top - chamfer, then lean
    // in to topHalf; with chamfer 0 there is no sloping shoulder and the top is flat at the full
    // bottom width.
    return {{-bottomHalf, bottom, z}, {bottomHalf, bottom, z},         {bottomHalf, top - chamfer, z},
            {topHalf, top, z},        {-topHalf, top, z},              {-bottomHalf, top - chamfer, z}};
}
}  // namespace

std::shared_ptr<Mesh> Shell(Vec3 size) {
    Builder b("Shell");
    const float w = size.x / 2, h = size.y / 2, l = size.z / 2;
    const float chamfer = size.y * 0.3f;
    // Nose low, bonnet rising to the screen, flat roofline area, tail falling to the boot.
    const float zs[] = {-l, -l * 0.8f, l * 0.55f, l * 0.9f, l};
    // Heights are measured from the middle: for size.y = 1, h is 0.5 and the five tops lie 0.675,
    // 1, 1, 0.775 and 0.55 above the floor.
    const float tops[] = {h * 0.35f, h, h, h * 0.55f, h * 0.1f};
    const float widths[] = {w * 0.92f, w, w, w * 0.97f, w * 0.88f};
    std::vector<std::vector<Vec3>> sections;
    // The chamfer is capped so the shoulder stays 0.01 above the floor. The lowest section is 0.55
    // of the height against a chamfer of 0.3, so the cap acts only on shells less than 0.04 high.
    for (int k = 0; k < 5; ++k)
        sections.push_back(Trapezoid(zs[k], widths[k], widths[k] * 0.82f, -h, tops[k], std::min(chamfer, tops[k] + h - 0.01f)));
    b.Loft(sections);
    return b.Done();
}

std::shared_ptr<Mesh> Cabin(Vec3 size) {
    Builder b("Cabin");
    // For a length of 2, l is 1: the roof spans z -0.62 to 0.35, and the slopes run down to strips
    // 0.02 high at -1 and 1.
    const float w = size.x / 2, h = size.y / 2, l = size.z / 2;
    // The roof is shorter than the waist: raked screens.
    b.Loft({Trapezoid(-l, w, w * 0.78f, -h, -h + 0.02f, 0.0f), Trapezoid(-l * 0.62f, w, w * 0.78f, -h, h, size.y * 0.12f),
            Trapezoid(l * 0.35f, w, w * 0.78f, -h, h, size.y * 0.12f), Trapezoid(l, w, w * 0.78f, -h, -h + 0.02f, 0.0f)});
    return b.Done();
}

std::shared_ptr<Mesh> Wedge(Vec3 size) {
    Builder b("Wedge");
    const float w = size.x / 2, h = size.y / 2, l = size.z / 2;
    // The top slopes from full height at -z to 0.45 of it at +z, while the floor stays level and
    // the sides draw in slightly.
    b.Loft({Trapezoid(-l, w, w * 0.96f, -h, h, size.y * 0.2f), Trapezoid(l, w * 0.96f, w * 0.9f, -h, -h + size.y * 0.45f, 0.0f)});
    return b.Done();
}

std::shared_ptr<Mesh> Cylinder(Vec3 size, bool alongX, int sides) {
    Builder b(alongX ? "Tyre" : "Pipe");
    // Fewer than six sides are raised to six, so zero or a negative count still gives a solid.
    sides = std::max(6, sides);
    const float length = alongX ? size.x : size.z;
    // The two radii are independent, so a size with unequal cross dimensions gives an ellipse.
    const float ra = (alongX ? size.z : size.x) / 2, rb = size.y / 2;
    std::vector<Vec3> near, far;
    for (int i = 0; i < sides; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const float u = std::cos(a) * ra, v = std::sin(a) * rb;
        if (alongX) {
            near.push_back({-length / 2, v, u});
            far.push_back({length / 2, v, u});
        } else {
            near.push_back({u, v, -length / 2});
            far.push_back({u, v, length / 2});
        }
    }
    b.Loft({near, far});
    return b.Done();
}

std::shared_ptr<Mesh> Rim(Vec3 size, int spokes) {
    Builder b("Rim");
    // The smaller of height and depth sets the radius, which keeps the rim round and inside the
    // box.
    const float r = std::min(size.y, size.z) / 2, t = size.x / 2;
    // The dish: a thin disc across x.
    const int sides = 20;
    std::vector<Vec3> inner, outer;
    for (int i = 0; i < sides; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / sides;
        // The dish fills only the middle 0.3 of the half width; the rest, out to t, is left for
        // the spokes and hub to stand in.
        inner.push_back({-t * 0.3f, std::sin(a) * r, std::cos(a) * r});
        outer.push_back({t * 0.3f, std::sin(a) * r, std::cos(a) * r});
    }
    b.Loft({inner, outer});
    // Spokes stand out of the dish on both faces, so a turning wheel shows its turn.
    for (int s = 0; s < spokes; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(spokes);
        // Unit vectors in the plane of the wheel, at right angles: one out along the spoke, one
        // over its width. At angle 0 they are +z and +y.
        const Vec3 along{0, std::sin(a), std::cos(a)}, across{0, std::cos(a), -std::sin(a)};
        const float half = r * 0.09f;
        for (float side : {-1.0f, 1.0f}) {
            const float x0 = side * t * 0.3f, x1 = side * t;
            std::vector<Vec3> base, tip;
            // Each spoke runs from 0.15 to 0.92 of the radius. Its inner end starts within the
            // hub's 0.18, so no gap opens between them.
            for (Vec3 c : {across * half, across * -half}) {
                base.push_back(Vec3(x0, 0, 0) + c + along * (r * 0.15f));
                base.push_back(Vec3(x0, 0, 0) + c + along * (r * 0.92f));
            }
            // The loop yields inner, outer, inner, outer. Swapping the last two makes the points
            // run round the outline; otherwise two edges would cross and Loft would join a
            // bow-tie.
            std::swap(base[2], base[3]);
            for (const Vec3& p : base) tip.push_back(Vec3(x1, p.y, p.z));
            b.Loft({base, tip});
        }
    }
    // The hub.
    std::vector<Vec3> hubIn, hubOut;
    // The hub spans the full width, so it ends level with the spokes on both faces.
    for (int i = 0; i < 8; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 8;
        hubIn.push_back({-t, std::sin(a) * r * 0.18f, std::cos(a) * r * 0.18f});
        hubOut.push_back({t, std::sin(a) * r * 0.18f, std::cos(a) * r * 0.18f});
    }
    b.Loft({hubIn, hubOut});
    return b.Done();
}

std::shared_ptr<Mesh> Wing(Vec3 size) {
    Builder b("Wing");
    const float w = size.x / 2, h = size.y / 2, l = size.z / 2;
    // The blade never gets thinner than 0.02, however flat the wing: a height of 0.3 gives 0.066,
    // but 0.05 gives 0.02.
    const float blade = std::max(size.y * 0.22f, 0.02f);
    // The blade, its leading edge a little lower than the trailing one.
    b.Loft({Trapezoid(-l, w, w, h - blade, h, 0), Trapezoid(l, w, w, h - blade * 1.6f, h - blade * 0.7f, 0)});
    // Two uprights down to the boot lid.
    for (float x : {-w * 0.6f, w * 0.6f}) {
        const float t = std::max(size.x * 0.02f, 0.015f);
        // The tops stop at h - blade. The blade dips towards +z, so over the uprights its
        // underside is already lower than that, and they end inside it without a gap.
        std::vector<Vec3> foot = {{x - t, -h, -l * 0.4f}, {x + t, -h, -l * 0.4f}, {x + t, h - blade, -l * 0.4f}, {x - t, h - blade, -l * 0.4f}};
        std::vector<Vec3> head;
        for (const Vec3& p : foot) head.push_back({p.x, p.y, l * 0.3f});
        b.Loft({foot, head});
    }
    return b.Done();
}

// Keep this list in step with Named. "box" is known here although Named returns null for it, so a
// null mesh alone does not mean the name is wrong.
bool Known(std::string_view shape) {
    for (std::string_view s : {"box", "shell", "cabin", "wedge", "pipe", "tyre", "rim", "rim5", "rim6", "rim8", "wing"})
        if (shape == s) return true;
    return false;
}

std::shared_ptr<Mesh> Named(std::string_view shape, Vec3 size) {
    if (shape == "shell") return Shell(size);
    if (shape == "cabin") return Cabin(size);
    if (shape == "wedge") return Wedge(size);
    // The side count is fixed by name, 12 for a pipe and 20 for a tyre, the latter matching the
    // rim's dish.
    if (shape == "pipe") return Cylinder(size, false, 12);
    if (shape == "tyre") return Cylinder(size, true, 20);
    // With no spokes the rim is just the dish and the hub.
    if (shape == "rim") return Rim(size, 0);
    if (shape == "rim5") return Rim(size, 5);
    if (shape == "rim6") return Rim(size, 6);
    if (shape == "rim8") return Rim(size, 8);
    if (shape == "wing") return Wing(size);
    return nullptr;
}

}  // namespace tolvan::CarShapes
