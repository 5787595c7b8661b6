/*
 * Pins down the conventions of the math library: the sense and order of Euler turns, angle ranges,
 * look rotations, interpolation, damping, pose composition and random draws. Most tests run a
 * table of cases through small helpers that compare vectors by distance and rotations by the angle
 * between them, because results carry rounding errors. Tests use exact equality where a value must
 * match to the last bit, such as yaw read in two ways or replayed random numbers.
 */
#include "platform/core/math.h"
#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

namespace tolvan {
namespace {

::testing::AssertionResult VecNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    // Measures the distance between the two points, so the tolerance bounds the error of all three
    // components together.
    if (Distance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ") is not (" << expected.x << ", " << expected.y << ", "
                                         << expected.z << ")";
}

::testing::AssertionResult SameRotation(Quat actual, Quat expected, float toleranceDegrees = 1e-3f) {
    // Compares by angle and not by component, because q and -q are the same rotation with opposite
    // numbers.
    const float angle = Angle(actual, expected);
    if (angle <= toleranceDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

::testing::AssertionResult SameAngle(float actual, float expected, float tolerance = 1e-3f) {
    // Takes the shortest difference, so 359.9999 and 0 count as close although the numbers are far
    // apart.
    if (std::fabs(DeltaAngle(actual, expected)) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not " << expected << " (mod 360)";
}

// The upper end is excluded, so a full turn must come out as 0. A NaN fails both comparisons and
// is rejected too.
bool InDegreeRange(float a) { return a >= 0.0f && a < 360.0f; }


struct RotationCase {
    Vec3 euler;
    Vec3 input;
    Vec3 expected;
};

TEST(EulerConvention, TurnsAxesTheWayTheGameSpaceExpects) {
    // The mixed cases tell the order of the turns apart. For {90, 90, 0}, pitch first sends
    // forward down and yaw leaves it there; yaw first would end at right. For {30, 90, 0}, forward
    // dips by 30 degrees and is then turned to the right, giving about (0.866, -0.5, 0).
    const RotationCase cases[] = {
        {{0, 90, 0}, Vector3::forward, Vector3::right},   // yaw turns forward to the right
        {{0, 90, 0}, Vector3::right, Vector3::back},
        {{0, -90, 0}, Vector3::forward, Vector3::left},
        {{90, 0, 0}, Vector3::forward, Vector3::down},    // pitch tilts the nose down
        {{-90, 0, 0}, Vector3::forward, Vector3::up},
        {{90, 0, 0}, Vector3::up, Vector3::forward},
        {{0, 0, 90}, Vector3::right, Vector3::up},        // roll lifts the right side
        {{0, 0, 90}, Vector3::up, Vector3::left},
        {{0, 180, 0}, Vector3::forward, Vector3::back},
        // Order: Z, then X, then Y.
        {{90, 90, 0}, Vector3::forward, Vector3::down},
        {{0, 90, 90}, Vector3::right, Vector3::up},
        {{90, 0, 90}, Vector3::right, Vector3::forward},
        {{30, 90, 0}, Vector3::forward, Normalized({std::cos(30 * kDeg2Rad), -std::sin(30 * kDeg2Rad), 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")");
        EXPECT_TRUE(VecNear(Euler(c.euler) * c.input, c.expected));
        // The operator and the function are two ways to the same turn and must agree on each case.
        EXPECT_TRUE(VecNear(Rotate(Euler(c.euler), c.input), c.expected));
    }
}

TEST(EulerConvention, IsYawTimesPitchTimesRoll) {
    const Vec3 angles[] = {{10, 20, 30}, {-45, 170, 5}, {80, -100, 260}, {135, 45, -60}};
    for (Vec3 a : angles) {
        // In a quaternion product the rightmost factor acts first, so this applies roll, then
        // pitch, then yaw.
        const Quat composed = AngleAxis(a.y, Vector3::up) * AngleAxis(a.x, Vector3::right) * AngleAxis(a.z, Vector3::forward);
        EXPECT_TRUE(SameRotation(Euler(a), composed));
    }
}

TEST(EulerAngles, RoundTripsAndStaysInRange) {
    // Inputs with a pitch inside [-90, 90] and away from the poles decompose back to themselves.
    const Vec3 angles[] = {
        {0, 0, 0},      {0, 90, 0},     {0, 180, 0},    {0, 270, 0},   {0, 0, 90},    {0, 0, 180},
        {0, 0, 270},    {45, 0, 0},     {-45, 0, 0},    {30, 60, 90},  {-30, -60, -90}, {10, 200, 300},
        {89, 10, 20},   {-89, 10, 20},  {89.9f, 45, 10}, {-89.9f, 45, 10}, {0, -90, 0}, {0, 720, 0},
        {20, 370, -10}, {-60, 181, 359}, {60, 359.5f, 0.5f},
    };
    for (Vec3 a : angles) {
        SCOPED_TRACE(testing::Message() << "(" << a.x << ", " << a.y << ", " << a.z << ")");
        const Quat q = Euler(a);
        const Vec3 e = EulerAngles(q);
        // Compared exactly: callers can use the short form for yaw without a tiny difference from
        // the full decomposition.
        EXPECT_EQ(EulerYaw(q), e.y) << "the yaw alone is the same number";
        EXPECT_TRUE(InDegreeRange(e.x) && InDegreeRange(e.y) && InDegreeRange(e.z));
        EXPECT_TRUE(SameRotation(Euler(e), q));
        // Angles are compared modulo 360, since an input of -90 comes back as 270 and 720 as 0.
        // The tolerance is wider here because near a pitch of 90 a tiny rounding error in the
        // rotation moves the single angles much further.
        EXPECT_TRUE(SameAngle(e.x, a.x, 0.02f));
        EXPECT_TRUE(SameAngle(e.y, a.y, 0.02f));
        EXPECT_TRUE(SameAngle(e.z, a.z, 0.02f));
    }
}

TEST(EulerAngles, DecomposesPitchBeyondAndAtThePoles) {
    struct Case {
        Vec3 input;
        Vec3 expected;
    };
    // Pitch beyond 90 is folded back: 120 becomes 180 - 120 = 60, with yaw and roll turned by 180.
    // At a pitch of 90 only yaw minus roll matters, so 30 and 20 give a yaw of 10; at -90 it is
    // their sum, 50. In both cases roll reads 0.
    const Case cases[] = {
        {{0, -90, 0}, {0, 270, 0}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{0, 0, -10}, {0, 0, 350}},
        {{120, 0, 0}, {60, 180, 180}},   // past the pole: flip yaw and roll instead
        {{180, 0, 0}, {0, 180, 180}},
        {{-120, 30, 0}, {300, 210, 180}},
        {{270, 0, 0}, {270, 0, 0}},
        // At the poles yaw and roll turn about one axis; roll folds into yaw.
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
        {{90, 0, 0}, {90, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.input.x << ", " << c.input.y << ", " << c.input.z << ")");
        const Vec3 e = EulerAngles(Euler(c.input));
        EXPECT_EQ(EulerYaw(Euler(c.input)), e.y) << "the yaw alone is the same number, at the poles too";
        EXPECT_TRUE(InDegreeRange(e.x) && InDegreeRange(e.y) && InDegreeRange(e.z));
        EXPECT_TRUE(SameAngle(e.x, c.expected.x, 0.01f));
        EXPECT_TRUE(SameAngle(e.y, c.expected.y, 0.01f));
        EXPECT_TRUE(SameAngle(e.z, c.expected.z, 0.01f));
        EXPECT_TRUE(SameRotation(Euler(e), Euler(c.input)));
    }
}

TEST(EulerAngles, RebuildsEveryRotationIncludingNearThePoles) {
    std::vector<Vec3> angles;
    // Steps closely up to and across both poles, where a decomposition changes from the general
    // form to the special one. The fixed roll of 55 makes sure that a roll lost at the pole would
    // show.
    for (float pitch : {89.0f, 89.99f, 89.999f, 90.0f, 90.001f, 90.01f, -89.99f, -89.999f, -90.0f, -90.001f, 270.0f}) {
        for (float yaw : {0.0f, 37.0f, -120.0f}) angles.push_back({pitch, yaw, 55.0f});
    }
    // The fixed seed repeats the same 2000 rotations on each run, so a failing one can be found
    // again from its trace.
    Random random(7);
    for (int i = 0; i < 2000; ++i) {
        angles.push_back({random.Range(-720.0f, 720.0f), random.Range(-720.0f, 720.0f), random.Range(-720.0f, 720.0f)});
    }
    for (Vec3 a : angles) {
        SCOPED_TRACE(testing::Message() << "(" << a.x << ", " << a.y << ", " << a.z << ")");
        const Quat q = Euler(a);
        const Vec3 e = EulerAngles(q);
        ASSERT_TRUE(InDegreeRange(e.x) && InDegreeRange(e.y) && InDegreeRange(e.z));
        // Pitch may only lie within 90 degrees of level, which in the 0 to 360 range means up to
        // 90 or from 270.
        ASSERT_TRUE(e.x <= 90.0f || e.x >= 270.0f) << e.x;
        ASSERT_TRUE(SameRotation(Euler(e), q, 2e-3f));
    }
}


TEST(LookRotation, PointsForwardAlongTheDirectionAndKeepsUpUpward) {
    const Vec3 directions[] = {
        Vector3::forward, Vector3::right, Vector3::back, Vector3::left, {1, 1, 1}, {0, -0.5f, 1}, {-3, 0.2f, -1},
    };
    for (Vec3 d : directions) {
        SCOPED_TRACE(testing::Message() << "(" << d.x << ", " << d.y << ", " << d.z << ")");
        const Quat q = LookRotation(d);
        EXPECT_TRUE(VecNear(q * Vector3::forward, Normalized(d)));
        // The right axis is up cross direction, so the result has no roll. Together with an up
        // axis that is square to the direction and points upward, this fixes the whole rotation.
        EXPECT_TRUE(VecNear(q * Vector3::right, Normalized(Cross(Vector3::up, d))));
        EXPECT_GT(Dot(q * Vector3::up, Vector3::up), 0.0f);
        EXPECT_NEAR(Dot(q * Vector3::up, Normalized(d)), 0.0f, 1e-5f);
    }
}

// Works for angles without roll and with a pitch inside 90 degrees, because a direction alone
// carries no roll to rebuild.
TEST(LookRotation, AgreesWithYawAndPitch) {
    for (Vec3 a : std::vector<Vec3>{{0, 0, 0}, {0, 90, 0}, {0, -135, 0}, {30, 60, 0}, {-45, 200, 0}, {80, 10, 0}}) {
        EXPECT_TRUE(SameRotation(LookRotation(Euler(a) * Vector3::forward), Euler(a)));
    }
}

// Here up is a horizontal vector square to the direction, so the result is a pure roll that brings
// the up axis onto right.
TEST(LookRotation, HonoursAGivenUp) {
    const Quat q = LookRotation(Vector3::forward, Vector3::right);
    EXPECT_TRUE(VecNear(q * Vector3::forward, Vector3::forward));
    EXPECT_TRUE(VecNear(q * Vector3::up, Vector3::right));
}

TEST(LookRotation, HandlesZeroAndParallelDirections) {
    EXPECT_TRUE(SameRotation(LookRotation(Vector3::zero), Identity()));
    // Looking straight along up leaves the roll open, and up cross direction is zero. The test
    // asks for finite numbers, unit length and the right forward axis, but for no particular roll.
    for (Vec3 d : {Vector3::up, Vector3::down, Vec3{0, 5, 0}}) {
        const Quat q = LookRotation(d);
        EXPECT_FALSE(std::isnan(q.w) || std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z));
        // A quaternion that is not of unit length would scale vectors as well as turn them.
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(VecNear(q * Vector3::forward, Normalized(d)));
    }
}

// Lengths do not matter, so {2, 0, 0} turns onto {0, 0, -3} as if both were unit vectors. For
// opposite vectors many axes give a valid half turn, so the test checks only where the start
// vector lands. A zero vector gives no turn.
TEST(FromToRotation, TurnsFromOntoToIncludingOppositeVectors) {
    const std::pair<Vec3, Vec3> cases[] = {
        {Vector3::forward, Vector3::right}, {Vector3::up, {1, 1, 0}},        {{2, 0, 0}, {0, 0, -3}},
        {Vector3::forward, Vector3::back},  {Vector3::right, Vector3::left}, {Vector3::up, Vector3::down},
        {{1, 2, 3}, {-1, -2, -3}},          {{1, 2, 3}, {1, 2, 3}},
    };
    for (const auto& [from, to] : cases) {
        EXPECT_TRUE(VecNear(FromToRotation(from, to) * Normalized(from), Normalized(to)));
    }
    EXPECT_TRUE(SameRotation(FromToRotation(Vector3::zero, Vector3::up), Identity()));
}

// The sign depends on the axis: forward to right is 90 about up and -90 about down. Lengths have
// no influence, as the case with 3 and 0.5 shows.
TEST(SignedAngle, IsPositiveWhenTurningClockwiseSeenFromAboveTheAxis) {
    struct Case {
        Vec3 from, to, axis;
        float expected;
    };
    const Case cases[] = {
        {Vector3::forward, Vector3::right, Vector3::up, 90},
        {Vector3::forward, Vector3::left, Vector3::up, -90},
        {Vector3::right, Vector3::forward, Vector3::up, -90},
        {Vector3::forward, Vector3::right, Vector3::down, -90},
        {Vector3::forward, {1, 0, 1}, Vector3::up, 45},
        {{0, 0, 3}, {0.5f, 0, 0}, Vector3::up, 90},
        {Vector3::forward, Vector3::forward, Vector3::up, 0},
        {Vector3::forward, Vector3::down, Vector3::right, 90},
        {Vector3::right, Vector3::up, Vector3::forward, 90},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(SignedAngle(c.from, c.to, c.axis), c.expected, 1e-3f);
    }
    // For opposite vectors the cross product is zero and has no side, so either sign is accepted.
    EXPECT_NEAR(std::fabs(SignedAngle(Vector3::forward, Vector3::back, Vector3::up)), 180.0f, 1e-3f);
}

// Holds for yaws between -180 and 180, the range a signed angle can report.
TEST(SignedAngle, AgreesWithYaw) {
    for (float yaw : {10.0f, 75.0f, 179.0f, -30.0f, -170.0f}) {
        EXPECT_NEAR(SignedAngle(Vector3::forward, Euler(0, yaw, 0) * Vector3::forward, Vector3::up), yaw, 1e-3f);
    }
}

TEST(Angle, IsAccurateForNearlyParallelAndOppositeVectors) {
    // The cosine of an angle of 1e-4 rad differs from 1 by about 5e-9, which a float cannot hold.
    // An angle taken from the dot product alone would read 0 here, where about 0.0057 degrees is
    // expected.
    EXPECT_NEAR(Angle(Vector3::forward, Vec3{1e-4f, 0, 1}), 1e-4f * kRad2Deg, 1e-6f);
    EXPECT_NEAR(Angle(Vector3::forward, Vec3{1e-4f, 0, -1}), 180.0f - 1e-4f * kRad2Deg, 1e-5f);
    EXPECT_FLOAT_EQ(Angle(Vector3::zero, Vector3::up), 0.0f);
    EXPECT_NEAR(Angle(Euler(0, 30, 0), Euler(0, 100, 0)), 70.0f, 1e-3f);
    EXPECT_NEAR(Angle(Euler(0, 30, 0), -Euler(0, 30, 0)), 0.0f, 1e-3f);  // q and -q are one rotation
    EXPECT_NEAR(Angle(Identity(), Euler(0, 1e-3f, 0)), 1e-3f, 1e-5f);
}

TEST(Slerp, ClampsTAndTakesTheShortWay) {
    const Quat a = Euler(0, 0, 0), b = Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Slerp(a, b, 0.5f), Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Slerp(a, b, 2.0f), b));
    EXPECT_TRUE(SameRotation(Slerp(a, b, -1.0f), a));
    // The way from 10 to 350 is 20 degrees through 0, not 340 through 180, so halfway is the
    // identity.
    EXPECT_TRUE(SameRotation(Slerp(Euler(0, 10, 0), Euler(0, 350, 0), 0.5f), Identity()));
    EXPECT_TRUE(SameRotation(Lerp(Euler(0, 10, 0), Euler(0, 350, 0), 0.5f), Identity()));
    EXPECT_TRUE(SameRotation(Lerp(a, b, 3.0f), b));
    // The expected turn is only 0.005 degrees, so the tolerance is tightened to match. For such
    // small angles the sine that slerp divides by is nearly zero.
    EXPECT_TRUE(SameRotation(Slerp(a, Euler(0, 0.01f, 0), 0.5f), Euler(0, 0.005f, 0), 1e-4f));
}

// The first call reaches 30 degrees. Of the five that follow, two reach 60 and 90, and the other
// three must stay on the target without passing it.
TEST(RotateTowards, StepsByAtMostTheLimitAndStopsOnTarget) {
    const Quat target = Euler(0, 90, 0);
    Quat q = Identity();
    q = RotateTowards(q, target, 30);
    EXPECT_TRUE(SameRotation(q, Euler(0, 30, 0)));
    for (int i = 0; i < 5; ++i) q = RotateTowards(q, target, 30);
    EXPECT_TRUE(SameRotation(q, target));
}


TEST(DeltaAngle, GivesTheShortestSignedDifference) {
    struct Case {
        float current, target, expected;
    };
    // Results lie above -180 and up to 180 inclusive, so a half turn is +180 in either direction.
    // Going to 181 is shorter backwards, at -179, and going to -190 gives 170.
    const Case cases[] = {
        {0, 90, 90},    {90, 0, -90},  {10, 350, -20}, {350, 10, 20},  {0, 180, 180},   {180, 0, 180},
        {0, -180, 180}, {0, 181, -179}, {0, -190, 170}, {0, 540, 180},  {720, 0, 0},     {-720, 45, 45},
        {0, 0, 0},      {1000, 1000, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(DeltaAngle(c.current, c.target), c.expected, 1e-4f) << c.current << " -> " << c.target;
    }
    // Targets close to a half turn and to zero, where rounding could push the result onto the
    // excluded end of -180.
    for (float target : {-1e-6f, 1e-6f, 179.9999f, 180.0001f, -180.0001f}) {
        const float d = DeltaAngle(0, target);
        EXPECT_TRUE(d > -180.0f && d <= 180.0f) << d;
    }
}

TEST(Repeat, WrapsIntoAHalfOpenRange) {
    struct Case {
        float t, length, expected;
    };
    // Negative input wraps up from the top, so -1 in 360 gives 359 and -2.5 in 1 gives 0.5. A
    // length of 0 gives 0 and not a NaN.
    const Case cases[] = {
        {0, 360, 0}, {360, 360, 0}, {-1, 360, 359}, {725, 360, 5}, {-360, 360, 0}, {2.5f, 1, 0.5f},
        {-2.5f, 1, 0.5f}, {-0.0f, 5, 0}, {3, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Repeat(c.t, c.length), c.expected, 1e-4f) << c.t << " in " << c.length;
    }
    // Adding 360 to -1e-7 rounds to exactly 360 in float, which lies outside the range. The result
    // has to stay below the length even then.
    for (float t : {-1e-7f, -1e-6f, -1e-3f, 359.99999f, 720.0f - 1e-5f}) {
        const float r = Repeat(t, 360);
        EXPECT_TRUE(r >= 0.0f && r < 360.0f) << t << " -> " << r;
    }
    // Minus zero equals zero in comparisons, so its sign has to be checked separately.
    EXPECT_FALSE(std::signbit(Repeat(-0.0f, 360)));
}

TEST(MoveTowards, StepsWithoutOvershooting) {
    EXPECT_FLOAT_EQ(MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(MoveTowards(10, 0, 3), 7);
    EXPECT_FLOAT_EQ(MoveTowards(0, 10, 30), 10);
    EXPECT_FLOAT_EQ(MoveTowards(0, -1, 5), -1);
    // The whole way is 5 long, so a step of 2.5 goes half of it. When start and target coincide,
    // as in the last vector case, there is no direction to normalise and the point must stay put.
    EXPECT_TRUE(VecNear(MoveTowards(Vector3::zero, {3, 4, 0}, 2.5f), {1.5f, 2, 0}));
    EXPECT_TRUE(VecNear(MoveTowards(Vector3::zero, {3, 4, 0}, 50), {3, 4, 0}));
    EXPECT_TRUE(VecNear(MoveTowards(Vector3::one, Vector3::one, 1), Vector3::one));
    // Moves up through 360 and not down through 180. The way is 20 degrees long, so a step of 5
    // gives 355 and a step of 50 stops at 10.
    EXPECT_TRUE(SameAngle(MoveTowardsAngle(350, 10, 5), 355));
    EXPECT_TRUE(SameAngle(MoveTowardsAngle(350, 10, 50), 10));
    EXPECT_TRUE(SameAngle(LerpAngle(350, 10, 0.5f), 0));
    EXPECT_TRUE(SameAngle(LerpAngle(350, 10, 4.0f), 10));
}

TEST(Lerp, ClampsTButTheUnclampedFormsExtrapolate) {
    EXPECT_FLOAT_EQ(Lerp(2, 4, 0.5f), 3);
    EXPECT_FLOAT_EQ(Lerp(2, 4, 2), 4);
    EXPECT_FLOAT_EQ(Lerp(2, 4, -1), 2);
    EXPECT_FLOAT_EQ(LerpUnclamped(2, 4, 2), 6);
    EXPECT_TRUE(VecNear(Lerp(Vector3::zero, Vector3::one, 5), Vector3::one));
    EXPECT_TRUE(VecNear(Lerp(Vector3::zero, Vector3::one, -5), Vector3::zero));
    EXPECT_TRUE(VecNear(LerpUnclamped(Vector3::zero, Vector3::one, 2), {2, 2, 2}));
    EXPECT_FLOAT_EQ(InverseLerp(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(InverseLerp(2, 4, 9), 1);
    // The ends may be given in falling order: (3.5 - 4) / (2 - 4) = 0.25. When both ends are equal
    // the result is 0 and no division by zero shows.
    EXPECT_FLOAT_EQ(InverseLerp(4, 2, 3.5f), 0.25f);
    EXPECT_FLOAT_EQ(InverseLerp(2, 2, 2), 0);
}

TEST(VectorHelpers, ProjectReflectAndClampBehaveAtTheirEdges) {
    EXPECT_TRUE(VecNear(Normalized(Vector3::zero), Vector3::zero));
    EXPECT_TRUE(VecNear(Normalized({0, 3, 4}), {0, 0.6f, 0.8f}));
    // The length of the axis cancels out: the dot product 8 divided by the squared length 4, times
    // 2, gives 4. Projecting onto a zero vector gives zero.
    EXPECT_TRUE(VecNear(Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0}));
    EXPECT_TRUE(VecNear(Project({3, 4, 5}, Vector3::zero), Vector3::zero));
    EXPECT_TRUE(VecNear(ProjectOnPlane({3, 4, 5}, Vector3::up), {3, 0, 5}));
    EXPECT_TRUE(VecNear(Reflect({1, -1, 0}, Vector3::up), {1, 1, 0}));
    // A vector of length 50 is scaled down to 5 and keeps its direction; one already below the
    // limit comes back unchanged.
    EXPECT_TRUE(VecNear(ClampMagnitude({0, 30, 40}, 5), {0, 3, 4}));
    EXPECT_TRUE(VecNear(ClampMagnitude({0, 3, 4}, 10), {0, 3, 4}));
    EXPECT_TRUE(VecNear(Cross(Vector3::forward, Vector3::right), Vector3::up));
    EXPECT_TRUE(VecNear(Scale({1, 2, 3}, {4, 5, 6}), {4, 10, 18}));
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
}


struct DampCase {
    float start, target, smoothTime, deltaTime, initialVelocity;
};

TEST(SmoothDamp, ConvergesWithoutEverPassingTheTarget) {
    // Beyond plain runs in both directions, the table has steps longer than the smoothing time, a
    // smoothing time of 0, and start velocities of 200 towards the target and -50 away from it.
    const DampCase cases[] = {
        {0, 10, 0.3f, 0.02f, 0},   {10, 0, 0.3f, 0.02f, 0},   {0, 10, 1.0f, 1.0f / 30, 0},
        {-5, 5, 0.05f, 0.1f, 0},   {0, 10, 0.3f, 0.5f, 0},    {0, 10, 0.3f, 0.02f, 200},
        {0, 10, 0.3f, 0.02f, -50}, {100, -100, 0.0f, 0.02f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.target << " in " << c.smoothTime << " step "
                                        << c.deltaTime << " v0 " << c.initialVelocity);
        // Turns the offset from the target so that a positive value means overshot, whichever way
        // the run goes.
        const float side = c.target > c.start ? 1.0f : -1.0f;
        float x = c.start, v = c.initialVelocity;
        // Runs for ten smoothing times, but for at least one second, so that the smoothing time of
        // 0 gets steps as well.
        for (float t = 0; t < 10 * std::max(c.smoothTime, 0.1f); t += c.deltaTime) {
            // The velocity goes in by reference and carries over to the next call. It must start
            // at a set value and must not be changed between steps.
            x = SmoothDamp(x, c.target, v, c.smoothTime, c.deltaTime);
            ASSERT_LE((x - c.target) * side, 0.0f) << "overshot to " << x;
            ASSERT_TRUE(std::isfinite(v));
        }
        EXPECT_NEAR(x, c.target, 1e-2f);
    }
}

TEST(SmoothDamp, RespectsTheSpeedLimit) {
    float x = 0, v = 0;
    // The target is so far away that the limit rules throughout. At most 0.1 can be covered per
    // step, so 50 steps reach at most 5, and the final check wants more than 4. The factor of
    // 1.001 allows for rounding.
    const float maxSpeed = 5, dt = 0.02f;
    for (int i = 0; i < 50; ++i) {
        const float before = x;
        x = SmoothDamp(x, 1000, v, 0.3f, dt, maxSpeed);
        EXPECT_LE((x - before) / dt, maxSpeed * 1.001f);
    }
    EXPECT_GT(x, 0.8f * maxSpeed * 1.0f);  // still moving at about the limit after one second
}

TEST(SmoothDamp, HoldsStillWithoutTimePassing) {
    float v = 3;
    // With no time passed the position must not move, and the velocity must stay finite although
    // it is a change divided by time.
    EXPECT_FLOAT_EQ(SmoothDamp(1, 5, v, 0.3f, 0), 1);
    EXPECT_TRUE(std::isfinite(v));
    v = 0;
    EXPECT_FLOAT_EQ(SmoothDamp(5, 5, v, 0.3f, 0.02f), 5);
    EXPECT_FLOAT_EQ(v, 0);
}

// On a straight line the vector form must take the same path as a single number along the unit
// direction. The dot product is the signed distance past the target and may not become positive.
TEST(SmoothDamp, VectorFormMatchesTheScalarAlongALineAndNeverOvershoots) {
    const Vec3 dir = Normalized({1, 2, -2});
    Vec3 p = Vector3::zero, vel = Vector3::zero;
    float x = 0, v = 0;
    for (int i = 0; i < 200; ++i) {
        p = SmoothDamp(p, dir * 10.0f, vel, 0.4f, 0.02f);
        x = SmoothDamp(x, 10.0f, v, 0.4f, 0.02f);
        ASSERT_TRUE(VecNear(p, dir * x, 1e-3f));
        ASSERT_LE(Dot(p - dir * 10.0f, dir), 0.0f);
    }
    EXPECT_TRUE(VecNear(p, dir * 10.0f, 1e-2f));

    // At 500 per second one step would cover 10 units, but the target is 1 away. The result must
    // land exactly there and the velocity must drop to zero, or the next step would shoot past.
    Vec3 fast{0, 0, 500};
    Vec3 q = SmoothDamp(Vector3::zero, Vector3::forward, fast, 0.3f, 0.02f);
    EXPECT_TRUE(VecNear(q, Vector3::forward));
    EXPECT_TRUE(VecNear(fast, Vector3::zero));
}

TEST(SmoothDampAngle, TurnsTheShortWayRound) {
    float a = 350, v = 0;
    for (int i = 0; i < 200; ++i) {
        const float before = a;
        a = SmoothDampAngle(a, 10, v, 0.2f, 0.02f);
        // The angle may only grow, so it must not be wrapped on the way: it runs from 350 towards
        // 370, which equals 10 modulo 360.
        ASSERT_GE(a, before);
    }
    EXPECT_TRUE(SameAngle(a, 10, 1e-2f));
}


struct PoseFixture : ::testing::Test {
    // From the default pose to mixed rotations with a different scale on each axis. No scale is
    // zero, because then the inverse could not bring a point back.
    std::vector<Pose> poses = {
        Pose{},
        Pose{{1, 2, 3}, Euler(0, 90, 0), {2, 1, 1}},
        Pose{{-4, 0.5f, 7}, Euler(30, -60, 15), {1, 3, 0.5f}},
        Pose{{0, 0, 0}, Euler(170, 20, -95), {0.25f, 4, 2}},
    };
    std::vector<Vec3> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1.5f, -2, 3}, {-7, 4, 0.25f}};
};

// The point (1, 0, 0) is scaled to (2, 0, 0), turned by 90 degrees to (0, 0, -2) and moved to (1,
// 2, 1). A vector skips the move, and a direction skips the scale as well and keeps its length.
TEST_F(PoseFixture, ScalesBeforeRotating) {
    const Pose pose{{1, 2, 3}, Euler(0, 90, 0), {2, 1, 1}};
    EXPECT_TRUE(VecNear(pose.TransformPoint({1, 0, 0}), {1, 2, 1}));
    EXPECT_TRUE(VecNear(pose.TransformVector({1, 0, 0}), {0, 0, -2}));
    EXPECT_TRUE(VecNear(pose.TransformDirection({1, 0, 0}), {0, 0, -1}));
}

TEST_F(PoseFixture, InverseTransformsUndoTransforms) {
    for (const Pose& pose : poses) {
        for (Vec3 p : points) {
            EXPECT_TRUE(VecNear(pose.InverseTransformPoint(pose.TransformPoint(p)), p));
            EXPECT_TRUE(VecNear(pose.TransformPoint(pose.InverseTransformPoint(p)), p));
            EXPECT_TRUE(VecNear(pose.InverseTransformVector(pose.TransformVector(p)), p));
            EXPECT_TRUE(VecNear(pose.InverseTransformDirection(pose.TransformDirection(p)), p));
            // With a fourth component of 1 the matrix applies the translation too, so it must
            // agree with the point transform.
            const Vec4 m = pose.Matrix() * Vec4(p, 1.0f);
            EXPECT_TRUE(VecNear(Vec3(m), pose.TransformPoint(p)));
        }
    }
}

// A zero scale flattens x, and that value cannot be recovered. The inverse gives 0 for it instead
// of dividing by zero, so the vector (3, 1, 2) comes back as (0, 1, 2).
TEST_F(PoseFixture, ZeroScaleGivesZeroInsteadOfInfinity) {
    const Pose flat{{1, 1, 1}, Euler(0, 45, 0), {0, 2, 1}};
    const Vec3 local = flat.InverseTransformPoint({5, 6, 7});
    EXPECT_TRUE(std::isfinite(local.x) && std::isfinite(local.y) && std::isfinite(local.z));
    EXPECT_FLOAT_EQ(local.x, 0);
    EXPECT_TRUE(VecNear(flat.InverseTransformVector(flat.TransformVector({3, 1, 2})), {0, 1, 2}));
    const Pose inverse = flat.Inverse();
    EXPECT_TRUE(std::isfinite(inverse.scale.x) && std::isfinite(inverse.position.x));
}

TEST_F(PoseFixture, ComposesParentAndChild) {
    // Exact whenever the parent's scale is uniform or the child keeps the parent's axes.
    const std::pair<Pose, Pose> cases[] = {
        {Pose{{10, 0, -2}, Euler(0, 90, 0), {2, 2, 2}}, Pose{{1, 0, 0}, Euler(0, 90, 0), {1, 3, 0.5f}}},
        {Pose{{1, 2, 3}, Euler(20, 40, 60), {0.5f, 0.5f, 0.5f}}, Pose{{-3, 1, 2}, Euler(-70, 10, 5), {2, 1, 4}}},
        {Pose{{0, 5, 0}, Euler(0, -30, 0), {1, 2, 3}}, Pose{{1, 1, 1}, Identity(), {2, 2, 0.5f}}},
    };
    for (const auto& [parent, child] : cases) {
        const Pose world = parent * child;
        for (Vec3 p : points) {
            EXPECT_TRUE(VecNear(world.TransformPoint(p), parent.TransformPoint(child.TransformPoint(p))));
        }
        EXPECT_TRUE(VecNear(world.position, parent.TransformPoint(child.position)));
        EXPECT_TRUE(SameRotation(world.rotation, parent.rotation * child.rotation));
        const Mat4 expected = parent.Matrix() * child.Matrix();
        // Compares the matrices column by column: three scaled axes and the translation in the
        // last one.
        for (int c = 0; c < 4; ++c) EXPECT_TRUE(VecNear(Vec3(world.Matrix()[c]), Vec3(expected[c])));
    }
    // The child's offset is doubled by the parent's scale, turned from right to back, and added:
    // (10, 0, -2) + (0, 0, -2) = (10, 0, -4).
    const Pose parent{{10, 0, -2}, Euler(0, 90, 0), {2, 2, 2}};
    const Pose child{{1, 0, 0}, Identity(), Vector3::one};
    EXPECT_TRUE(VecNear((parent * child).position, {10, 0, -4}));
}

TEST_F(PoseFixture, InverseComposesToIdentity) {
    const Pose uniform[] = {
        Pose{{1, 2, 3}, Euler(0, 90, 0), {2, 2, 2}},
        Pose{{-4, 0.5f, 7}, Euler(30, -60, 15), {0.5f, 0.5f, 0.5f}},
        Pose{{3, -1, 0}, Euler(170, 20, -95), Vector3::one},
    };
    // With one scale for all axes the order of scaling and turning makes no difference, so the
    // inverse holds from both sides and for points too.
    for (const Pose& pose : uniform) {
        for (const Pose& identity : {pose.Inverse() * pose, pose * pose.Inverse()}) {
            EXPECT_TRUE(VecNear(identity.position, Vector3::zero));
            EXPECT_TRUE(SameRotation(identity.rotation, Identity()));
            EXPECT_TRUE(VecNear(identity.scale, Vector3::one));
        }
        for (Vec3 p : points) EXPECT_TRUE(VecNear(pose.Inverse().TransformPoint(p), pose.InverseTransformPoint(p)));
    }
    // For uneven scales only the product with the inverse on the left is checked. Undoing such a
    // pose means turning first and scaling afterwards, which a single pose cannot express in
    // general, so the points are not compared here.
    for (const Pose& pose : poses) {
        const Pose identity = pose.Inverse() * pose;
        EXPECT_TRUE(VecNear(identity.position, Vector3::zero));
        EXPECT_TRUE(SameRotation(identity.rotation, Identity()));
        EXPECT_TRUE(VecNear(identity.scale, Vector3::one));
    }
}


TEST(Random, ReplaysTheSameSequenceForTheSameSeed) {
    // Mixes all kinds of draws, so a kind that used up a different amount of the sequence from run
    // to run would shift what follows. The integers are small enough to be held exactly as floats.
    auto draw = [](Random& r) {
        std::vector<float> out;
        for (int i = 0; i < 200; ++i) {
            out.push_back(static_cast<float>(r.Range(-50, 50)));
            out.push_back(r.Range(-1.0f, 1.0f));
            out.push_back(r.Value());
            out.push_back(r.Chance(0.3f) ? 1.0f : 0.0f);
        }
        return out;
    };
    Random a(1234), b(1234), c(4321);
    const auto first = draw(a);
    EXPECT_EQ(first, draw(b));
    EXPECT_NE(first, draw(c));
    // The generator has already drawn a full run from another seed. Seeding again must forget all
    // of that and begin the sequence from its start.
    c.Seed(1234);
    EXPECT_EQ(first, draw(c));
}

TEST(Random, SequenceForASeedIsFixedAcrossBuilds) {
    // Recorded replays depend on these exact numbers; a change in the mapping breaks them.
    Random r(42);
    const int expectedInts[] = {406, 824, 450, 662, 381};
    // The order of the draws is part of the expectation: each one advances the generator, so the
    // float values below hold only after these five integers.
    for (int expected : expectedInts) EXPECT_EQ(r.Range(0, 1000), expected);
    const float expectedValues[] = {0.0940682963f, 0.574570358f, 0.372887701f};
    for (float expected : expectedValues) EXPECT_EQ(r.Value(), expected);
}

TEST(Random, IntRangeCoversTheHalfOpenRangeEvenly) {
    struct Case {
        int min, max;
    };
    const Case cases[] = {{0, 6}, {-3, 3}, {5, 6}, {-100, -90}, {0, 2}};
    Random r(99);
    for (const auto& c : cases) {
        std::vector<int> counts(c.max - c.min, 0);
        // The number of draws grows with the range, so each value is expected 2000 times. The
        // spread by chance is about 42 at most, which leaves the margin of 250 wide enough for a
        // fair generator.
        const int draws = 2000 * (c.max - c.min);
        for (int i = 0; i < draws; ++i) {
            const int v = r.Range(c.min, c.max);
            // Both bounds are asserted before the value is used as an index, so a stray draw stops
            // the test instead of writing outside the counts.
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            ++counts[v - c.min];
        }
        for (int count : counts) EXPECT_NEAR(count, 2000, 250) << c.min << ".." << c.max;
    }
}

TEST(Random, IntRangeHandlesEmptyAndExtremeRanges) {
    Random r(5);
    EXPECT_EQ(r.Range(7, 7), 7);
    // A range whose end lies at or below its start gives the start.
    EXPECT_EQ(r.Range(7, 3), 7);
    std::set<bool> signs;
    for (int i = 0; i < 100; ++i) {
        // The width of this range does not fit in an int, so computing it in signed arithmetic
        // would overflow. Seeing both signs shows that the whole range is in use.
        const int v = r.Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
        signs.insert(v < 0);
    }
    EXPECT_EQ(signs.size(), 2u);
}

TEST(Random, FloatRangeStaysInTheClosedRange) {
    struct Case {
        float a, b, lo, hi;
    };
    const Case cases[] = {{0, 1, 0, 1}, {-2.5f, 7.25f, -2.5f, 7.25f}, {5, -5, -5, 5}, {0.1f, 0.3f, 0.1f, 0.3f}};
    Random r(11);
    for (const auto& c : cases) {
        // Start at the opposite ends, so that the first draw replaces both. Among 20000 draws
        // about 200 should fall in the outer hundredth on each side, so both edges are sure to be
        // approached.
        float seenLo = c.hi, seenHi = c.lo;
        for (int i = 0; i < 20000; ++i) {
            // The ends can be given in either order, as with 5 and -5, and the draws still fall
            // between them.
            const float v = r.Range(c.a, c.b);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            seenLo = std::min(seenLo, v);
            seenHi = std::max(seenHi, v);
        }
        EXPECT_LT(seenLo, c.lo + 0.01f * (c.hi - c.lo));
        EXPECT_GT(seenHi, c.hi - 0.01f * (c.hi - c.lo));
    }
    EXPECT_FLOAT_EQ(r.Range(2.0f, 2.0f), 2.0f);
    for (int i = 0; i < 10000; ++i) {
        // Both 0 and 1 are allowed results, so code that turns the value into an index has to
        // handle 1.
        const float v = r.Value();
        ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << v;
    }
}

// A chance of 0 must never hit and a chance of 1 must hit each time, even when a draw lands on the
// end of its range. For a quarter, 5000 hits are expected with a spread of about 61, well inside
// the margin of 400.
TEST(Random, ChanceMatchesItsProbability) {
    Random r(3);
    int zero = 0, one = 0, quarter = 0;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        zero += r.Chance(0.0f);
        one += r.Chance(1.0f);
        quarter += r.Chance(0.25f);
    }
    EXPECT_EQ(zero, 0);
    EXPECT_EQ(one, draws);
    EXPECT_NEAR(quarter, draws / 4, 400);
}

}  // namespace
}  // namespace tolvan
