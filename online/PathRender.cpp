/*
 * Each frame PathRender moves its own object to the car, asks its agent for corners and hands them
 * to both lines. NavMeshGuideAgent tries the navigation mesh first and passes the question on to
 * its fallback; RoadGraphAgent answers from junctions and roads. An empty list means "no way" all
 * along that chain.
 */
#include "online/PathRender.h"

#include <limits>
#include <queue>

#include "platform/engine/SceneObject.h"
#include "platform/physics/NavMeshAgent.h"

using namespace tolvan;

std::vector<Vec3> PathRender::path;

void PathRender::Update() {
    if (!Car || !Target) return;
    const Vec3 from = Car->transform().position();
    transform().SetPosition(from);
    path = Agent ? Agent->Corners(from, Target->transform().position()) : std::vector<Vec3>{};
    // Without a way of two corners the lines keep what they last showed.
    if (path.size() < 2) return;
    for (const Ref<LineRenderer>& line : {lr, lrMiniMap})
        if (line) line->SetPositions(path);
}

int RoadGraphAgent::Nearest(Vec3 at) const {
    int best = -1;
    // Distances are squared and flat, so height does not count: with a reach of 60 a node may lie
    // up to 3600 away, the limit included.
    float bestDistance = reach * reach;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Vec3 d = nodes[i] - at;
        const float flat = d.x * d.x + d.z * d.z;
        if (flat <= bestDistance) {
            bestDistance = flat;
            best = static_cast<int>(i);
        }
    }
    return best;
}

std::vector<Vec3> RoadGraphAgent::Corners(Vec3 from, Vec3 to) {
    const int start = Nearest(from), goal = Nearest(to);
    if (start < 0 || goal < 0) return {};
    const size_t n = nodes.size();
    std::vector<std::vector<std::pair<int, float>>> next(n);
    for (auto [a, b] : edges) {
        if (a < 0 || b < 0 || static_cast<size_t>(a) >= n || static_cast<size_t>(b) >= n) continue;
        const float length = Distance(nodes[a], nodes[b]);
        next[a].push_back({b, length});
        next[b].push_back({a, length});
    }
    std::vector<float> cost(n, std::numeric_limits<float>::infinity());
    std::vector<int> previous(n, -1);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    cost[start] = 0;
    open.push({0, start});
    while (!open.empty()) {
        auto [c, at] = open.top();
        open.pop();
        // A node is pushed again whenever its cost drops; the older, dearer entries stay queued
        // and are dropped here.
        if (c > cost[at]) continue;
        if (at == goal) break;
        for (auto [to2, length] : next[at])
            if (c + length < cost[to2]) {
                cost[to2] = c + length;
                previous[to2] = at;
                open.push({cost[to2], to2});
            }
    }
    // The goal has no previous node when it was not reached, or when it is also the start; the
    // latter is a valid way of three corners.
    if (goal != start && previous[goal] < 0) return {};
    std::vector<Vec3> chain;
    for (int at = goal; at >= 0; at = previous[at]) chain.push_back(nodes[at]);
    std::vector<Vec3> corners{from};
    corners.insert(corners.end(), chain.rbegin(), chain.rend());
    corners.push_back(to);
    return corners;
}

std::vector<Vec3> NavMeshGuideAgent::Corners(Vec3 from, Vec3 to) {
    if (agent) {
        // The agent is moved first, so that the way begins where the car is now.
        agent->transform().SetPosition(from);
        if (agent->SetDestination(to) && agent->hasPath()) return agent->corners();
    }
    return fallback ? fallback->Corners(from, to) : std::vector<Vec3>{};
}
