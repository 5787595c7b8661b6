#pragma once
// Drives the player's car toward its progress marker, so a headless race finishes
// without a person at the wheel; outside a race it drives round a loop of points. Not part
// of the game proper: a tool of the command line.
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/Component.h"

namespace tolvan::scenes {

class Autopilot : public Component {
public:
    float maxSteerAngle = 35;    // degrees of heading error that give full lock
    float cornerSpeed = 70;      // km/h held through the sharpest corners
    float straightSpeed = 220;   // km/h allowed when the way ahead is straight
    float braking = 7;           // m/s² the car is trusted to slow down by

    float stuckSeconds = 2;      // this long below walking pace counts as stuck
    float reverseSeconds = 1.5f; // then it backs out, steering the other way

    std::vector<Vec3> loop;      // driven in order, round and round, when there is no race marker
    float reachedDistance = 12;  // metres from a loop point at which the next one is taken

    void Start() override;  // takes the wheel from the player's input
    void FixedUpdate() override;

private:
    bool Target(Vec3& at, Vec3& ahead);
    void PutBackOnTrack();
    float SpeedForTheWayAhead(float speed);  // km/h
    float slowFor_ = 0;
    float reversingFor_ = 0;
    float sinceReverse_ = 1e9f;  // stuck again soon after backing out: put the car back on the track
    size_t next_ = 0;
    bool started_ = false;
};

}  // namespace tolvan::scenes
