/*
 * Answers path questions for its owner without moving anything: each read first runs Refresh,
 * which queries the scene's mesh again only when the object or the destination has changed, then
 * works from the shared corner list.
 */
#include "platform/physics/NavMeshAgent.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/physics/NavMesh.h"
#include "platform/physics/NavMeshSurface.h"

namespace tolvan {

NavMesh* NavMeshAgent::navMesh() const { return NavMeshSurface::ForScene(gameObject().scene()); }

bool NavMeshAgent::SetDestination(Vec3 target) {
    // A new target makes the next read query again; repeating the same one keeps the corners.
    if (!haveDestination_ || target != destination_) fresh_ = false;
    destination_ = target;
    haveDestination_ = true;
    NavMesh* mesh = navMesh();
    Vec3 onMesh;
    return mesh && mesh->SamplePosition(target, 8, onMesh);
}

void NavMeshAgent::Refresh() {
    const Vec3 from = transform().position();
    // One query per frame and position: the owner may read several times a frame.
    if (fresh_ && from == pathFrom_ && destination_ == pathTo_) return;
    fresh_ = true;
    pathFrom_ = from;
    pathTo_ = destination_;
    // Emptied before the early return, so a missing destination or mesh leaves no stale path.
    corners_.clear();
    if (!haveDestination_) return;
    if (NavMesh* mesh = navMesh()) mesh->FindPath(from, destination_, corners_);
}

bool NavMeshAgent::hasPath() {
    Refresh();
    return corners_.size() >= 2;
}

const std::vector<Vec3>& NavMeshAgent::corners() {
    Refresh();
    return corners_;
}

float NavMeshAgent::remainingDistance() {
    Refresh();
    float d = 0;
    for (size_t i = 1; i < corners_.size(); ++i) d += Distance(corners_[i - 1], corners_[i]);
    return d;
}

Vec3 NavMeshAgent::desiredVelocity() {
    Refresh();
    // The 0.05 floor still counts as arrival when stoppingDistance is 0.
    if (corners_.size() < 2 || remainingDistance() <= std::max(stoppingDistance, 0.05f)) return {0, 0, 0};
    const Vec3 from = transform().position();
    for (size_t i = 1; i < corners_.size(); ++i) {
        Vec3 towards = corners_[i] - from;
        towards.y = 0;
        const float length = glm::length(towards);
        // Skips corners within 5 cm on the ground, such as one straight above, where the division
        // would blow up.
        if (length > 0.05f) return towards / length * speed;
    }
    return {0, 0, 0};
}

}  // namespace tolvan
