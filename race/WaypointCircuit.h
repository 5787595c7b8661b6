#pragma once
// The track's racing line: the path container's nodes as a smooth closed curve,
// queried by distance along it.
#include <span>
#include <vector>

#include "common/Platform.h"
#include "platform/render/Color.h"

namespace Vrak {

class WaypointCircuit : public Component {
public:
    struct RoutePoint {
        Vec3 position{0, 0, 0};
        Vec3 direction{0, 0, 1};
    };

    struct WaypointList {
        Ref<WaypointCircuit> circuit;
        std::vector<Ref<SceneObject>> items;
    };

    WaypointList waypointList;
    std::span<const Ref<SceneObject>> Waypoints() const { return waypointList.items; }
    std::vector<float> distances;
    int numPoints = 0;
    std::vector<Vec3> points;
    float Length = 0;  // metres, the closing segment included; set by the first query
    int p0n = 0, p1n = 0, p2n = 0, p3n = 0;
    float i = 0;
    Vec3 P0{0, 0, 0}, P1{0, 0, 0}, P2{0, 0, 0}, P3{0, 0, 0};
    bool showPath = true;
    float pathSmoothness = 100;
    Color pathColor = Color::yellow();

    void Awake() override;

    RoutePoint GetRoutePoint(float dist);
    Vec3 GetRoutePosition(float dist);
    // Fills the node list from the direct children, ordered by name (a tool for scene authoring).
    void AddWaypointsFromChildren();

    // Fewer than two nodes, or nodes that all coincide, make no curve.
    bool HasCurve() const;

private:
    void CachePositionsAndDistances();
    bool distancesSorted_ = false;
};

}  // namespace Vrak
