#pragma once
// The guide line: every frame it asks its agent for the way from the car to the current
// target (a platform, at last the finish gate) and draws the corners in the world and on
// the minimap. The agent is a seam: the scene's navigation mesh answers, the map's road
// graph where the mesh has no way.
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/physics/NavMeshAgent.h"
#include "platform/render/LineRenderer.h"

namespace tolvan {
class Transform;
}

// What the guide line needs of a navigation agent.
class GuideAgent {
public:
    virtual ~GuideAgent() = default;
    // The corners of the way from `from` to `to`, both ends included; empty when there is none.
    virtual std::vector<tolvan::Vec3> Corners(tolvan::Vec3 from, tolvan::Vec3 to) = 0;
};

// The way along a road graph: the nearest junction to each end, the shortest chain of
// roads between them (Dijkstra over a few dozen junctions).
class RoadGraphAgent : public GuideAgent {
public:
    std::vector<tolvan::Vec3> nodes;
    std::vector<std::pair<int, int>> edges;  // both ways
    float reach = 60;  // metres from the nearest junction beyond which an end is off the roads
    std::vector<tolvan::Vec3> Corners(tolvan::Vec3 from, tolvan::Vec3 to) override;

private:
    int Nearest(tolvan::Vec3 at) const;
};

// The way on the scene's navigation mesh, asked of an agent put where the car is; the
// fallback answers when the mesh has no way between the two (or the scene has no mesh).
class NavMeshGuideAgent : public GuideAgent {
public:
    tolvan::Ref<tolvan::NavMeshAgent> agent;
    std::shared_ptr<GuideAgent> fallback;
    std::vector<tolvan::Vec3> Corners(tolvan::Vec3 from, tolvan::Vec3 to) override;
};

class PathRender : public tolvan::Component {
public:
    tolvan::Ref<tolvan::SceneObject> Car;      // the car's object (its transform)
    tolvan::Ref<tolvan::SceneObject> Target;   // the current target's object
    std::shared_ptr<GuideAgent> Agent;
    tolvan::Ref<tolvan::LineRenderer> lr;
    tolvan::Ref<tolvan::LineRenderer> lrMiniMap;
    static std::vector<tolvan::Vec3> path;     // the last computed path, shared by all instances

    void Update() override;
};
