/*
 * Stores the points of a line and turns them into world space for drawing. Reads and writes by
 * index are checked against the current count, so SetPositionCount has to make room before
 * SetPosition can fill it.
 */
#include "platform/render/LineRenderer.h"

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"

namespace tolvan {

// A negative count empties the line; shrinking drops points from the end and keeps the rest.
void LineRenderer::SetPositionCount(int count) { positions_.resize(count < 0 ? 0 : static_cast<size_t>(count)); }

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Log::Errorf("Line point {} is out of range ({} points)", index, positionCount());
        return Vector3::zero;
    }
    return positions_[index];
}

void LineRenderer::SetPosition(int index, Vec3 position) {
    if (index < 0 || index >= positionCount()) {
        Log::Errorf("Line point {} is out of range ({} points)", index, positionCount());
        return;
    }
    positions_[index] = position;
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
    // The stored points are already in world space here, so the object's pose must not be applied
    // again.
    if (useWorldSpace) return positions_;
    std::vector<Vec3> out;
    out.reserve(positions_.size());
    const Pose pose = transform().worldPose();
    for (Vec3 p : positions_) out.push_back(pose.TransformPoint(p));
    return out;
}

}  // namespace tolvan
