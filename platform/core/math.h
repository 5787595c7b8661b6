#pragma once
// The game's space: Y up, Z forward, X right, angles in degrees. Euler angles are
// applied Z first, then X, then Y, so yaw turns forward (+Z) towards right (+X).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tolvan {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace Vector3 {
inline constexpr Vec3 zero{0, 0, 0};
inline constexpr Vec3 one{1, 1, 1};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 down{0, -1, 0};
inline constexpr Vec3 forward{0, 0, 1};
inline constexpr Vec3 back{0, 0, -1};
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 left{-1, 0, 0};
}  // namespace Vector3

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;
inline constexpr float kEpsilon = 1e-5f;

// Scalars.
float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);           // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);    // clamped to [0, 1]; 0 when a == b
float MoveTowards(float current, float target, float maxDelta);
float Repeat(float t, float length);             // wraps into [0, length)
float DeltaAngle(float current, float target);   // shortest difference, in (-180, 180]
float LerpAngle(float a, float b, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed = 1e30f);
bool Approximately(float a, float b);
// Smooth two-dimensional gradient noise in [0, 1]; equal inputs give equal values, whole
// coordinates give 0.5.
float PerlinNoise(float x, float y);

// Vectors.
float Magnitude(Vec3 v);
float SqrMagnitude(Vec3 v);
Vec3 Normalized(Vec3 v);                          // zero stays zero
float Distance(Vec3 a, Vec3 b);
float Dot(Vec3 a, Vec3 b);
Vec3 Cross(Vec3 a, Vec3 b);
Vec3 Lerp(Vec3 a, Vec3 b, float t);               // t clamped to [0, 1]
Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta);
Vec3 ClampMagnitude(Vec3 v, float maxLength);
Vec3 Project(Vec3 v, Vec3 onNormal);
Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);
Vec3 Reflect(Vec3 direction, Vec3 normal);
float Angle(Vec3 from, Vec3 to);                  // unsigned, degrees, [0, 180]
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis); // sign by the axis, left-handed like the game's space
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = 1e30f);
Vec3 Scale(Vec3 a, Vec3 b);

// Rotations.
Quat Identity();
Quat Euler(float x, float y, float z);            // degrees, applied Z, X, Y
Quat Euler(Vec3 degrees);
Vec3 EulerAngles(Quat q);                         // each component in [0, 360)
float EulerYaw(Quat q);                           // EulerAngles(q).y, without the other two
Quat AngleAxis(float degrees, Vec3 axis);
Quat LookRotation(Vec3 forward, Vec3 up = Vector3::up);  // identity for a zero forward
Quat FromToRotation(Vec3 from, Vec3 to);
Quat Slerp(Quat a, Quat b, float t);              // t clamped to [0, 1]
Quat Lerp(Quat a, Quat b, float t);               // normalised
Quat RotateTowards(Quat from, Quat to, float maxDegreesDelta);
Quat Inverse(Quat q);
float Angle(Quat a, Quat b);                      // degrees, [0, 180]
Vec3 Rotate(Quat q, Vec3 v);

// A rigid pose with a scale: what a transform holds, and how points move through it.
struct Pose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const;        // rotation only
    Vec3 InverseTransformDirection(Vec3 world) const;
    Vec3 TransformVector(Vec3 local) const;           // rotation and scale
    Vec3 InverseTransformVector(Vec3 world) const;
    // A pose holds no shear, so these two are exact only for a uniform scale (or a rotation that
    // keeps the scaled axes); the Inverse* methods above are always exact.
    Pose operator*(const Pose& child) const;          // child expressed in this pose's space -> world
    Pose Inverse() const;                             // Inverse() * pose is the identity
    Mat4 Matrix() const;
};

}  // namespace tolvan
