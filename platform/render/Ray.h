#pragma once
// A half-line: where it starts and which way it goes (a unit direction).
#include "platform/core/math.h"

namespace tolvan {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};

    Ray() = default;
    Ray(Vec3 from, Vec3 towards) : origin(from), direction(Normalized(towards)) {}
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace tolvan
