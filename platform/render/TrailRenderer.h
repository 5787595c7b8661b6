#pragma once
// A ribbon left behind a moving object: it samples the object's position each frame
// and forgets the samples older than `time`.
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/render/Color.h"

namespace tolvan {

class Material;

class TrailRenderer : public Component {
public:
    std::shared_ptr<Material> material;
    float time = 5;                   // seconds a point lives
    float minVertexDistance = 0.1f;   // a new point only after moving this far
    bool emitting = true;
    float startWidth = 1;
    float endWidth = 1;
    Color startColor = Color::white();
    Color endColor = Color::white();

    struct Point {
        Vec3 position;
        float age;
    };
    const std::vector<Point>& points() const { return points_; }  // oldest first
    int positionCount() const { return static_cast<int>(points_.size()); }
    void Clear() { points_.clear(); }

    void Update() override;

private:
    std::vector<Point> points_;
};

}  // namespace tolvan
