#pragma once
// The waypoint traffic simulation: lanes of points, and cars under one root that follow
// them through their drive and keep their distance from whatever drives ahead. Offline
// only: with "Multiplayer" 1 the root removes itself, cars and all, before any drives.
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace tolvan {

class TrafficDrive;

class TrafficLane : public Component {
public:
    std::vector<Vec3> points;  // world positions in driving order
    bool loop = true;

    // The index of the point a car at `position` should head for first.
    int NearestAhead(Vec3 position, Vec3 forward) const;
};

class TrafficCar : public Component {
public:
    Ref<TrafficLane> lane;
    float cruiseSpeed = 40;   // km/h
    float keepDistance = 9;   // m between this car's front and what drives ahead, at a standstill
    float lookAhead = 7;      // m: the next point is taken once the car is this close
    int nextPoint = -1;       // chosen at the first frame from where the car stands

    void Start() override;
    void Update() override;

    // 0 when the way is clear, up to 1 when something stands right ahead.
    float Blocked() const;

private:
    Ref<TrafficDrive> drive_;
};

class TrafficSystem : public Component {
public:
    void Awake() override;
};

}  // namespace tolvan
