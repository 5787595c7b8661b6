/*
 * Implements the scalar, vector, rotation, pose and noise arithmetic as free functions plus the
 * Pose methods. Nothing here keeps state: the smoothing functions carry their speed from call to
 * call in the caller's velocity reference. Larger operations rest on small ones, so the angle
 * functions go through Repeat and DeltaAngle, and the clamped blends through Clamp01. Degenerate
 * input such as a zero axis, a zero scale or a zero time step mostly gets a fixed, finite answer
 * instead of a division by zero. Rotations are quaternions, with double precision used where
 * angles are built or read back.
 */
#include "platform/core/math.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace tolvan {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

float SafeDivide(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

// A zero scale component collapses that axis; undoing it gives 0 rather than inf.
Vec3 SafeDivide(Vec3 a, Vec3 b) { return {SafeDivide(a.x, b.x), SafeDivide(a.y, b.y), SafeDivide(a.z, b.z)}; }

// The axis must have unit length, or the result is not a unit quaternion. Half the angle goes in:
// 90 degrees about Y gives w = y = 0.7071.
glm::dquat AxisQuat(double radians, glm::dvec3 axis) {
    const double h = radians * 0.5;
    return glm::dquat(std::cos(h), axis * std::sin(h));
}

// Always takes the short way round; t is not clamped.
Quat SlerpUnclamped(Quat a, Quat b, float t) {
    float cosTheta = glm::dot(a, b);
    // q and -q are the same rotation, so flipping one of them when the dot is negative picks the
    // shorter arc.
    if (cosTheta < 0.0f) {
        b = -b;
        cosTheta = -cosTheta;
    }
    if (cosTheta > 0.9995f) {
        // Nearly the same rotation: sin(theta) is too small to divide by.
        return glm::normalize(Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                                   a.z + (b.z - a.z) * t));
    }
    const float theta = std::acos(cosTheta);
    const float sinTheta = std::sin(theta);
    // The weights are 1 and 0 at t = 0, and 0 and 1 at t = 1; a t outside that range carries on
    // along the same arc.
    const float wa = std::sin((1.0f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return glm::normalize(a * wa + b * wb);
}

}  // namespace

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

// Also works for a descending range: InverseLerp(10, 0, 2.5) is -7.5 / -10 = 0.75.
float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    const float delta = target - current;
    if (std::fabs(delta) <= maxDelta) return target;
    return current + std::copysign(maxDelta, delta);
}

float Repeat(float t, float length) {
    // Written as a negated test so that a NaN length is caught along with zero and negative ones.
    if (!(length > 0.0f)) return 0.0f;
    float r = std::fmod(t, length);
    // fmod keeps the sign of t: Repeat(-30, 360) gets -30 and becomes 330.
    if (r < 0.0f) r += length;
    // A tiny negative t wraps to length - tiny, which rounds up to length itself.
    if (r >= length) r = 0.0f;
    return r + 0.0f;  // no -0 from fmod(-0, length)
}

// Wraps the difference into one turn, then folds the upper half to negative: from 350 to 10 the
// difference -340 wraps to 20, and from 10 to 350 the 340 becomes -20. Exactly 180 stays positive.
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// The result is not wrapped: LerpAngle(350, 10, 0.5) returns 360, not 0.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    // Within reach, the target comes back as it was given; otherwise the step counts on from
    // current. From 350 towards 10, a maxDelta of 30 returns 10 and one of 5 returns 355.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

// Follows a critically damped spring towards the target. The caller must keep velocity between
// calls and pass it back unchanged, because it holds the motion's only memory.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    if (!(deltaTime > 0.0f)) return current;
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance the spring sees limits its speed. The working target is then moved to
    // match, which is why the real one is kept in originalTarget for the overshoot test.
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when the output has reached or passed the target from the side it started on; it then
    // lands exactly there and stops, so no oscillation follows.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed) {
    // Moves the target to the equivalent angle nearest to current, so the spring takes the short
    // way. The result may therefore lie outside [0, 360).
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude, about 0.001 at 1000. The FLT_MIN term keeps
    // it above zero, so that 0 compares equal to 0 under the strict less-than.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), FLT_MIN * 8.0f);
}

float Magnitude(Vec3 v) { return std::sqrt(SqrMagnitude(v)); }

float SqrMagnitude(Vec3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

Vec3 Normalized(Vec3 v) {
    const float m = Magnitude(v);
    // Vectors no longer than kEpsilon count as zero. LookRotation and FromToRotation rely on this
    // exact zero to detect unusable input.
    return m > kEpsilon ? v / m : Vector3::zero;
}

float Distance(Vec3 a, Vec3 b) { return Magnitude(a - b); }

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
    const Vec3 delta = target - current;
    const float distance = Magnitude(delta);
    // The separate zero test matters for a negative maxDistanceDelta, which moves away from the
    // target and would otherwise divide by a zero distance.
    if (distance == 0.0f || distance <= maxDistanceDelta) return target;
    return current + delta / distance * maxDistanceDelta;
}

Vec3 ClampMagnitude(Vec3 v, float maxLength) {
    const float sqr = SqrMagnitude(v);
    // A zero vector always returns here, so the division below never sees a zero length.
    if (sqr <= maxLength * maxLength) return v;
    return v / std::sqrt(sqr) * maxLength;
}

Vec3 Project(Vec3 v, Vec3 onNormal) {
    const float sqr = SqrMagnitude(onNormal);
    // Dividing by the squared length means onNormal need not be unit length. A near-zero normal
    // yields zero, which makes ProjectOnPlane return its vector unchanged.
    if (sqr < kEpsilon * kEpsilon) return Vector3::zero;
    return onNormal * (Dot(v, onNormal) / sqr);
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal) { return v - Project(v, planeNormal); }

// The normal must be unit length: (1, -1, 0) against (0, 1, 0) has dot -1 and gives (1, 1, 0).
Vec3 Reflect(Vec3 direction, Vec3 normal) { return direction - 2.0f * Dot(normal, direction) * normal; }

float Angle(Vec3 from, Vec3 to) {
    // atan2 of |cross| and dot stays accurate near 0 and 180, where acos of the dot does not.
    if (SqrMagnitude(from) == 0.0f || SqrMagnitude(to) == 0.0f) return 0.0f;
    const glm::dvec3 a(from), b(to);
    return static_cast<float>(std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b)) * kRadToDeg);
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    const float angle = Angle(from, to);
    // From forward to right about up the cross product is +Y, so the angle is +90. A cross product
    // at right angles to the axis counts as positive.
    return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vec3 originalTarget = target;
    // Clamps the length, not each component, so maxSpeed is the same in every direction and the
    // path does not bend.
    Vec3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    target = current - change;
    const Vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vec3 output = target + (change + temp) * decay;
    // A positive dot means the output lies beyond the target as seen from the start, the vector
    // counterpart of the scalar overshoot test.
    if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = Vector3::zero;
    }
    return output;
}

Vec3 Scale(Vec3 a, Vec3 b) { return a * b; }

Quat Identity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

Quat Euler(float x, float y, float z) {
    // Built in double so a round trip through EulerAngles loses as little as possible.
    const glm::dquat qy = AxisQuat(y * kDegToRad, {0, 1, 0});
    const glm::dquat qx = AxisQuat(x * kDegToRad, {1, 0, 0});
    const glm::dquat qz = AxisQuat(z * kDegToRad, {0, 0, 1});
    // The rightmost factor acts first, which gives the Z, X, Y order; EulerMatrix assumes the same
    // order, so the two must change together.
    return Quat(glm::normalize(qy * qx * qz));
}

Quat Euler(Vec3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

namespace {
// The entries of the rotation matrix Ry * Rx * Rz that the angles are read from, row then
// column. Worked in double: the float quaternion is itself an exact rotation, so the
// decomposition stays consistent even where yaw and roll are ill-conditioned near the poles.
struct EulerMatrix {
    double m00, m02, m10, m11, m12, m20, m22, cosX;
    explicit EulerMatrix(Quat q) {
        const glm::dquat d = glm::normalize(glm::dquat(q));
        const double w = d.w, x = d.x, y = d.y, z = d.z;
        m00 = 1 - 2 * (y * y + z * z);
        m02 = 2 * (x * z + w * y);
        m10 = 2 * (x * y + w * z);
        m11 = 1 - 2 * (x * x + z * z);
        m12 = 2 * (y * z - w * x);
        m20 = 2 * (x * z - w * y);
        m22 = 1 - 2 * (x * x + y * y);
        // The size of the cosine of pitch. It is never negative, so pitch comes out between -90
        // and 90 before wrapping.
        cosX = std::hypot(m10, m11);
    }
    bool Upright() const { return cosX > 1e-6; }
    double Yaw() const {
        // Pitch straight up or down: yaw and roll turn about the same axis, so roll folds into yaw.
        return Upright() ? std::atan2(m02, m22) : std::atan2(-m20, m00);
    }
};
}  // namespace

// Returns equivalent angles, not necessarily the ones given to Euler: (-30, 0, 0) reads back as
// (330, 0, 0), and (120, 0, 0) as (60, 180, 180). At the poles roll is reported as 0 to match Yaw.
Vec3 EulerAngles(Quat q) {
    const EulerMatrix m(q);
    const double pitch = std::atan2(-m.m12, m.cosX);
    const double yaw = m.Yaw();
    const double roll = m.Upright() ? std::atan2(m.m10, m.m11) : 0.0;
    return {Repeat(static_cast<float>(pitch * kRadToDeg), 360.0f), Repeat(static_cast<float>(yaw * kRadToDeg), 360.0f),
            Repeat(static_cast<float>(roll * kRadToDeg), 360.0f)};
}

float EulerYaw(Quat q) { return Repeat(static_cast<float>(EulerMatrix(q).Yaw() * kRadToDeg), 360.0f); }

Quat AngleAxis(float degrees, Vec3 axis) {
    const glm::dvec3 a(axis);
    const double length = glm::length(a);
    if (length == 0.0) return Identity();
    return Quat(AxisQuat(degrees * kDegToRad, a / length));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = Normalized(forward);
    if (f == Vector3::zero) return Identity();
    Vec3 r = Cross(up, f);
    if (SqrMagnitude(r) < 1e-12f) {
        // Looking along up leaves the roll undefined; take the shortest turn from +Z instead.
        return FromToRotation(Vector3::forward, f);
    }
    r = glm::normalize(r);
    // f and r are perpendicular unit vectors, so u needs no normalising. It is the given up tilted
    // until it is square to f.
    const Vec3 u = Cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    const Vec3 a = Normalized(from), b = Normalized(to);
    if (a == Vector3::zero || b == Vector3::zero) return Identity();
    const float d = Dot(a, b);
    if (d < -0.999999f) {
        // Opposite directions: any axis perpendicular to from will do for a half turn.
        Vec3 axis = Cross(Vector3::right, a);
        // The first cross product vanishes when from lies along X; up cannot be parallel to it
        // then.
        if (SqrMagnitude(axis) < 1e-6f) axis = Cross(Vector3::up, a);
        return AngleAxis(180.0f, axis);
    }
    const Vec3 c = Cross(a, b);
    // (1 + d, c) points the same way as the half-angle quaternion, so normalising replaces any
    // trigonometry. At 90 degrees d is 0 and w becomes 0.7071. It shrinks to nothing near opposite
    // directions, hence the branch above.
    return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

Quat Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quat Lerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    // Same short-way flip as in Slerp, but the blend is a straight line put back to unit length,
    // so the turning speed varies slightly along the way.
    if (glm::dot(a, b) < 0.0f) b = -b;
    return glm::normalize(Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                               a.z + (b.z - a.z) * t));
}

Quat RotateTowards(Quat from, Quat to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // The cap at 1 prevents overshoot: 90 degrees apart with a step of 30 gives t = 1/3. A
    // negative step turns away from the target.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

Quat Inverse(Quat q) { return glm::inverse(q); }

float Angle(Quat a, Quat b) {
    const glm::dquat r = glm::inverse(glm::dquat(a)) * glm::dquat(b);
    const double s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // The absolute value treats q and -q alike and keeps the answer within 180. atan2 uses only
    // the ratio, so the inputs' lengths cancel out.
    return static_cast<float>(2.0 * std::atan2(s, std::fabs(r.w)) * kRadToDeg);
}

Vec3 Rotate(Quat q, Vec3 v) { return q * v; }

// Scale, then rotation, then translation. The inverse below undoes them in the opposite order, and
// Matrix multiplies out to the same sequence.
Vec3 Pose::TransformPoint(Vec3 local) const { return position + rotation * (scale * local); }

Vec3 Pose::InverseTransformPoint(Vec3 world) const {
    return SafeDivide(glm::inverse(rotation) * (world - position), scale);
}

Vec3 Pose::TransformDirection(Vec3 local) const { return rotation * local; }

Vec3 Pose::InverseTransformDirection(Vec3 world) const { return glm::inverse(rotation) * world; }

Vec3 Pose::TransformVector(Vec3 local) const { return rotation * (scale * local); }

Vec3 Pose::InverseTransformVector(Vec3 world) const { return SafeDivide(glm::inverse(rotation) * world, scale); }

Pose Pose::operator*(const Pose& child) const {
    // Normalising here stops rounding error from building up along a chain of poses.
    return Pose{TransformPoint(child.position), glm::normalize(rotation * child.rotation), scale * child.scale};
}

Pose Pose::Inverse() const {
    const Quat inverseRotation = glm::inverse(rotation);
    const Vec3 inverseScale = SafeDivide(Vector3::one, scale);
    // Scaling before rotating mirrors TransformPoint, so in Inverse() * pose the two position
    // terms cancel.
    return Pose{-(inverseRotation * (inverseScale * position)), inverseRotation, inverseScale};
}

Mat4 Pose::Matrix() const {
    return glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation) * glm::scale(Mat4(1.0f), scale);
}

namespace {
// Ken Perlin's reference permutation, repeated so corner lookups never wrap.
constexpr unsigned char kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The mask lets callers pass sums beyond the table: 256 reads entry 0 again.
int Hash(int i) { return kPermutation[i & 255]; }
// Has zero slope at 0 and 1, so neighbouring cells join without a visible crease; Fade(0.5) is
// 0.5.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
// The low three bits choose one of eight directions, and the result is that direction's dot
// product with the offset from the corner.
float Gradient(int hash, float x, float y) {
    switch (hash & 7) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return y;
        default: return -y;
    }
}
}  // namespace

float PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    const float fx = std::floor(x), fy = std::floor(y);
    // Masking maps cell -1 to 255 and 256 to 0, so negative coordinates continue the pattern,
    // which repeats every 256 units.
    const int xi = static_cast<int>(static_cast<long long>(fx) & 255), yi = static_cast<int>(static_cast<long long>(fy) & 255);
    const float dx = x - fx, dy = y - fy;
    const float u = Fade(dx), v = Fade(dy);
    // The first letter is the x side and the second the y side, so ab is low x, high y.
    // Neighbouring cells hash a shared corner to the same value, which keeps the noise continuous.
    const int aa = Hash(Hash(xi) + yi), ab = Hash(Hash(xi) + yi + 1);
    const int ba = Hash(Hash(xi + 1) + yi), bb = Hash(Hash(xi + 1) + yi + 1);
    // Each corner gets the offset measured from itself, hence the dx - 1 on the high side. At
    // whole coordinates the offset and both weights are 0, which gives 0.5.
    const float bottom = LerpUnclamped(Gradient(aa, dx, dy), Gradient(ba, dx - 1, dy), u);
    const float top = LerpUnclamped(Gradient(ab, dx, dy - 1), Gradient(bb, dx - 1, dy - 1), u);
    // The raw value lies within about +-1; mapped into [0, 1] and held there.
    return Clamp01(0.5f + 0.5f * LerpUnclamped(bottom, top, v));
}

}  // namespace tolvan
