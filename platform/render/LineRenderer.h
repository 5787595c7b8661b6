#pragma once
// A strip through a list of points (a guide line, a laser), drawn with one material.
#include <memory>
#include <span>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/render/Color.h"

namespace tolvan {

class Material;

class LineRenderer : public Component {
public:
    std::shared_ptr<Material> material;
    bool useWorldSpace = true;  // false: the points move with the object
    bool loop = false;          // join the last point back to the first
    float startWidth = 1;
    float endWidth = 1;
    float widthMultiplier = 1;
    Color startColor = Color::white();
    Color endColor = Color::white();

    int positionCount() const { return static_cast<int>(positions_.size()); }
    void SetPositionCount(int count);  // new points start at the origin
    Vec3 GetPosition(int index) const;  // the origin, with a log line, when out of range
    void SetPosition(int index, Vec3 position);  // out of range: logged and ignored
    void SetPositions(std::span<const Vec3> positions) { positions_.assign(positions.begin(), positions.end()); }
    const std::vector<Vec3>& positions() const { return positions_; }
    // The points in world space, whatever useWorldSpace says.
    std::vector<Vec3> WorldPositions() const;
    // Width and colour at a fraction 0..1 of the way along the line.
    float WidthAt(float t) const { return LerpUnclamped(startWidth, endWidth, Clamp01(t)) * widthMultiplier; }
    Color ColorAt(float t) const { return Color::Lerp(startColor, endColor, t); }

private:
    std::vector<Vec3> positions_;
};

}  // namespace tolvan
