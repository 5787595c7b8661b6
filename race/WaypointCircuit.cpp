/*
 * Caches the nodes' positions and running distances on Awake, then answers each query by finding
 * the segment around a distance and blending its four neighbouring nodes. The indices, blend
 * factor and control points are members that every curve query overwrites, so after GetRoutePoint
 * they describe its second sample.
 */
#include "race/WaypointCircuit.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Vrak {

void WaypointCircuit::Awake() {
    waypointList.circuit = this;
    if (waypointList.items.size() > 1) CachePositionsAndDistances();
    numPoints = static_cast<int>(waypointList.items.size());
}

void WaypointCircuit::CachePositionsAndDistances() {
    const int n = static_cast<int>(waypointList.items.size());
    points.assign(n + 1, Vec3{0, 0, 0});
    distances.assign(n + 1, 0.0f);
    float accumulated = 0;
    // The extra pass at k = n repeats the first node and stores the full lap: four nodes in a 10 m
    // square give 0, 10, 20, 30, 40.
    for (int k = 0; k <= n; ++k) {
        SceneObject* a = waypointList.items[k % n].get();
        SceneObject* b = waypointList.items[(k + 1) % n].get();
        if (a && b) {
            Vec3 pa = a->transform().position();
            points[k] = pa;
            distances[k] = accumulated;
            accumulated += Distance(pa, b->transform().position());
        }
    }
    // A missing node leaves a zero among the distances; then only the walk from the start
    // finds the segment it always found.
    distancesSorted_ = std::is_sorted(distances.begin(), distances.begin() + n);
}

bool WaypointCircuit::HasCurve() const {
    return numPoints >= 2 && static_cast<int>(distances.size()) == numPoints + 1 && distances.back() > 0;
}

Vec3 WaypointCircuit::GetRoutePosition(float dist) {
    if (!HasCurve()) {
        // No curve to follow: the first node stands for the whole path.
        if (!points.empty()) return points[0];
        if (!waypointList.items.empty() && waypointList.items[0]) return waypointList.items[0]->transform().position();
        return gameObject().transform().position();
    }
    const int n = numPoints;
    if (Length == 0) Length = distances.back();
    // Floor also wraps negative distances: on a 40 m lap, -5 becomes 35.
    dist = dist - std::floor(dist / Length) * Length;

    // The first node at or past the distance.
    int point = 0;
    if (distancesSorted_ && static_cast<int>(distances.size()) > n)
        point = static_cast<int>(std::lower_bound(distances.begin(), distances.begin() + n, dist) - distances.begin());
    else
        while (point < n && distances[point] < dist) ++point;

    // On that square, 35 gives point 4, so p1n is 3 and i is 0.5. Distance 0 gives point 0: p1n is
    // again 3, but i comes out as 1, which lands on the first node.
    p1n = (point - 1 + n) % n;
    p2n = point;
    i = InverseLerp(distances[p1n], distances[p2n], dist);
    p0n = (point - 2 + n) % n;
    p3n = (point + 1) % n;
    // Wrapped only now, because the blend factor above needs the lap length at index n, not the
    // zero at index 0.
    p2n = p2n % n;

    P0 = points[p0n];
    P1 = points[p1n];
    P2 = points[p2n];
    P3 = points[p3n];
    const float t = i, t2 = t * t, t3 = t2 * t;
    // Catmull-Rom blend: t = 0 yields P1 and t = 1 yields P2, so the curve passes through the
    // nodes.
    return 0.5f * (2.0f * P1 + (-P0 + P2) * t + (2.0f * P0 - 5.0f * P1 + 4.0f * P2 - P3) * t2 +
                   (-P0 + 3.0f * P1 - 3.0f * P2 + P3) * t3);
}

WaypointCircuit::RoutePoint WaypointCircuit::GetRoutePoint(float dist) {
    Vec3 p = GetRoutePosition(dist);
    Vec3 q = GetRoutePosition(dist + 0.1f);
    return {p, Normalized(q - p)};
}

void WaypointCircuit::AddWaypointsFromChildren() {
    std::vector<SceneObject*> children;
    for (auto& child : gameObject().children()) children.push_back(child.get());
    // Names compare as a reader would order them: letters regardless of case first.
    auto lower = [](const std::string& s) {
        std::string out = s;
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    // Digits compare as characters, so "Node10" sorts before "Node2".
    std::stable_sort(children.begin(), children.end(), [&](SceneObject* a, SceneObject* b) {
        std::string la = lower(a->name()), lb = lower(b->name());
        return la != lb ? la < lb : a->name() < b->name();
    });
    waypointList.items.clear();
    for (SceneObject* child : children) waypointList.items.emplace_back(child);
}

}  // namespace Vrak
