#pragma once
// A path query that stands where its object is: each read of its corners or desired
// velocity follows the scene's navigation mesh from the current position to the
// destination. It never moves its object; whoever owns it may put it anywhere each frame.
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/Component.h"

namespace tolvan {

class NavMesh;

enum class ObstacleAvoidanceType { NoObstacleAvoidance, LowQualityObstacleAvoidance, MedQualityObstacleAvoidance,
                                   GoodQualityObstacleAvoidance, HighQualityObstacleAvoidance };

class NavMeshAgent : public Component {
public:
    float radius = 0.5f;
    float height = 2.0f;
    float speed = 3.5f;  // length of the desired velocity, m/s
    float stoppingDistance = 0;
    // Kept for the owner to read; agents here steer by the path alone and avoid nothing.
    ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::HighQualityObstacleAvoidance;

    // False when the destination is off the navigation mesh (or the scene has none).
    bool SetDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    bool hasPath();
    // The path from the agent's position, start and end included; empty without a path.
    const std::vector<Vec3>& corners();
    // Towards the next corner at `speed`, flat; zero without a path or once arrived.
    Vec3 desiredVelocity();
    float remainingDistance();

    NavMesh* navMesh() const;

private:
    void Refresh();
    Vec3 destination_{0, 0, 0};
    bool haveDestination_ = false;
    Vec3 pathFrom_{0, 0, 0}, pathTo_{0, 0, 0};
    bool fresh_ = false;
    std::vector<Vec3> corners_;
};

}  // namespace tolvan
