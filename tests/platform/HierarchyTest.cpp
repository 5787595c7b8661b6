/*
 * Checks the object tree of a world: how poses pass from parent to child, how components are
 * found, and how objects are copied. Marker and Follower are plain test components, and the small
 * interface types mix in extra base classes to make the lookups harder. Several tests repeat the
 * same question after a change, because poses and lookup answers are kept between calls and an
 * outdated one must not come back. Each test builds its own world, so no objects are shared
 * between them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::testing::TestWorld;

namespace {

// Compares each axis on its own, with room for float rounding in the rotations.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct Marker : Component {
    int value = 0;
};

// Holds references of three kinds for the copy test: one meant for inside the copied tree, one for
// outside it, and a list. awakes counts the Awake calls.
struct Follower : Component {
    Ref<Marker> target;
    Ref<SceneObject> outside;
    std::vector<Ref<Marker>> all;
    int awakes = 0;
    void Awake() override { ++awakes; }
};

TEST(Hierarchy, ChildPosesFollowTheParent) {
    TestWorld world;
    auto& car = world.CreateObject("Car");
    auto& wheel = car.CreateChild("Wheel");
    wheel.transform().SetLocalPosition({1, 0, 2});
    car.transform().SetPosition({10, 0, 0});
    car.transform().SetRotation(Euler(0, 90, 0));
    // A turn of 90 degrees about y takes z to x and x to -z, so the local (1, 0, 2) becomes (2, 0,
    // -1); the car's position (10, 0, 0) is added to that.
    ExpectNear(wheel.transform().position(), {12, 0, -1});
    ExpectNear(wheel.transform().forward(), {1, 0, 0});

    // Leaving the parent keeps the world pose, so the wheel stays where it was and no longer
    // follows the car.
    wheel.transform().SetParent(nullptr);
    ExpectNear(wheel.transform().position(), {12, 0, -1});
    EXPECT_EQ(wheel.parent(), nullptr);
    car.transform().SetPosition({0, 0, 0});
    ExpectNear(wheel.transform().position(), {12, 0, -1});
}

TEST(Hierarchy, LookupsInChildrenParentsAndTheWorld) {
    TestWorld world;
    auto& root = world.CreateObject("Root");
    auto& a = root.CreateChild("A");
    auto& b = a.CreateChild("B");
    auto& hidden = root.CreateChild("Hidden");
    hidden.AddComponent<Marker>().value = 1;
    hidden.SetActive(false);
    b.AddComponent<Marker>().value = 2;
    b.SetTag("Player");

    // Hidden is inactive and is skipped unless the call passes true; then both markers count.
    EXPECT_EQ(root.GetComponentInChildren<Marker>()->value, 2);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(true)->value, 2) << "depth first: A's subtree comes first";
    EXPECT_EQ(root.GetComponentsInChildren<Marker>().size(), 1u);
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(true).size(), 2u);
    // The search upward starts at the object itself, so B finds its own marker.
    EXPECT_EQ(b.GetComponentInParent<Marker>()->value, 2);
    EXPECT_EQ(world.FindWithTag("Player"), &b);
    EXPECT_EQ(world.FindObjectsOfType<Marker>().size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<Marker>(true).size(), 2u);
    // The path begins below the object asked and does not contain its name.
    EXPECT_EQ(root.transform().Find("A/B"), &b.transform());
    // Descendants leaves out the object itself and puts each parent before its children.
    auto order = root.Descendants();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], &a);
    EXPECT_EQ(order[1], &b);
    EXPECT_EQ(order[2], &hidden);
}

// Lookups by class stay right as the world changes after the first lookup: new
// components, destroyed ones, deactivated objects, base classes and side interfaces.
struct Drawn {
    virtual ~Drawn() = default;
};
struct SpecialMarker : Marker, Drawn {};

TEST(Hierarchy, LookupsByClassFollowTheWorldAfterTheFirstLookup) {
    TestWorld world;
    auto& first = world.Spawn<Marker>("First");
    first.value = 1;
    EXPECT_EQ(world.FindObjectsOfType<Marker>().size(), 1u);
    // Asked before any Drawn exists: this empty answer must not be kept once Special is spawned.
    EXPECT_EQ(world.FindObjectOfType<Drawn>(), nullptr);

    auto& special = world.Spawn<SpecialMarker>("Special");
    special.value = 2;
    auto& third = world.Spawn<Marker>("Third");
    third.value = 3;
    auto values = [&](bool inactive) {
        std::vector<int> out;
        for (Marker* m : world.FindObjectsOfType<Marker>(inactive)) out.push_back(m->value);
        return out;
    };
    EXPECT_EQ(values(false), (std::vector<int>{1, 2, 3})) << "creation order, base class included";
    EXPECT_EQ(world.FindObjectOfType<Drawn>(), static_cast<Drawn*>(&special)) << "a side interface is found too";

    special.gameObject().SetActive(false);
    EXPECT_EQ(values(false), (std::vector<int>{1, 3}));
    EXPECT_EQ(values(true), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(world.FindObjectOfType<Drawn>(), nullptr);
    EXPECT_EQ(world.FindObjectOfType<Drawn>(true), static_cast<Drawn*>(&special));

    // First goes with its whole object, while Special loses only its component. Both must be gone
    // from the lookups after the frame, even with inactive objects included.
    world.Destroy(first.gameObject());
    world.Destroy(special);
    world.StepFrame();
    EXPECT_EQ(values(true), (std::vector<int>{3}));
    EXPECT_EQ(world.FindObjectOfType<Drawn>(true), nullptr);
    world.Spawn<Marker>("Fourth").value = 4;
    EXPECT_EQ(values(false), (std::vector<int>{3, 4}));
    // Starts with an old entry: refilling gives Third and Fourth, two entries, while appending
    // would give three.
    std::vector<Marker*> kept{&third};
    world.FindObjectsOfType(kept);
    EXPECT_EQ(kept.size(), 2u) << "the caller's list is refilled, not appended to";
}

// A side interface laid out before the component base sits below the component's own
// address; lookups keep each class's answer, so every class and copy must still get its own.
struct Listener {
    virtual ~Listener() = default;
    int heard = 0;
};
// Listener comes first among the bases, so the component part does not start at the object's own
// address and a cast between the two has to shift the pointer. DeepMarker has Listener after the
// component base, so the shift differs from class to class.
struct ListeningMarker : Listener, Marker {};
struct DeepMarker : SpecialMarker, Listener {};

TEST(Hierarchy, LookupsByClassGiveWhatACastGives) {
    TestWorld world;
    auto& object = world.CreateObject("Mixed");
    auto& plain = object.AddComponent<Marker>();
    auto& listening = object.AddComponent<ListeningMarker>();
    auto& deep = object.AddComponent<DeepMarker>();
    auto& follower = object.AddComponent<Follower>();
    for (int pass = 0; pass < 2; ++pass) {  // the first finds each answer, the second reuses it
        SCOPED_TRACE(pass);
        std::vector<Component*> all;
        for (auto& c : object.components()) all.push_back(c.get());
        // T is taken from the type of the expected list. The list is compared with the lookup and
        // also with a plain dynamic_cast over all components, so both must agree in content and
        // order.
        auto expect = [&]<typename T>(std::vector<T*> want) {
            EXPECT_EQ(object.GetComponents<T>(), want);
            std::vector<T*> cast;
            for (Component* c : all)
                if (T* t = dynamic_cast<T*>(c)) cast.push_back(t);
            EXPECT_EQ(cast, want);
        };
        expect(std::vector<Marker*>{&plain, &listening, &deep});
        expect(std::vector<Listener*>{&listening, &deep});
        expect(std::vector<Drawn*>{&deep});
        expect(std::vector<SpecialMarker*>{&deep});
        expect(std::vector<Follower*>{&follower});
        // A const type is a lookup of its own and must give the same objects.
        expect(std::vector<const Listener*>{&listening, &deep});
        EXPECT_EQ(object.GetComponent<Listener>()->heard, 0);
    }
    SceneObject& copy = world.Instantiate(object);
    auto listeners = copy.GetComponents<Listener>();
    ASSERT_EQ(listeners.size(), 2u);
    // The copy must answer with its own components, not with addresses remembered from the
    // original.
    EXPECT_NE(listeners[0], static_cast<Listener*>(&listening));
    EXPECT_EQ(listeners[0], dynamic_cast<Listener*>(copy.GetComponent<ListeningMarker>()));
    EXPECT_EQ(listeners[1], dynamic_cast<Listener*>(copy.GetComponent<DeepMarker>()));
    // Two listeners on the original and two on the copy.
    EXPECT_EQ(world.FindObjectsOfType<Listener>().size(), 4u);
}

// World poses are kept between reads: every kind of move, of the object or of one above
// it, must show in the next read, exactly as composing the local poses gives it.
TEST(Hierarchy, KeptWorldPosesFollowEveryMove) {
    TestWorld world;
    auto& a = world.CreateObject("A");
    auto& b = a.CreateChild("B");
    auto& c = b.CreateChild("C");
    auto& other = world.CreateObject("Other");
    b.transform().SetLocalPosition({1, 2, 3});
    c.transform().SetLocalPosition({0, 0, 2});
    other.transform().SetPosition({5, 0, 0});
    // Works out the world pose from the local poses alone, from the object up to its root, so it
    // does not depend on any kept world pose. The parent stands on the left of each product.
    auto composed = [](const Transform& t) {
        Pose p = t.localPose();
        for (Transform* up = t.parent(); up; up = up->parent()) p = up->localPose() * p;
        return p;
    };
    // The moves build on each other, so their order matters: "old root moved" is a real check only
    // while B hangs under Other, and B must go back under A before the last move can reach it.
    const std::vector<std::pair<const char*, std::function<void()>>> moves = {
        {"root moved", [&] { a.transform().SetPosition({10, 0, 0}); }},
        {"root turned", [&] { a.transform().SetRotation(Euler(0, 90, 0)); }},
        {"middle scaled", [&] { b.transform().SetLocalScale({2, 2, 2}); }},
        {"middle pose set", [&] { b.transform().SetLocalPose(Pose{{0, 1, 0}, Euler(30, 0, 0), {1, 1, 1}}); }},
        {"leaf moved in the world", [&] { c.transform().SetPosition({3, 3, 3}); }},
        {"leaf turned by euler", [&] { c.transform().SetLocalEulerAngles({0, 0, 45}); }},
        {"middle moved under another root", [&] { b.transform().SetParent(&other.transform(), false); }},
        {"new parent moved", [&] { other.transform().Translate({0, 4, 0}); }},
        {"old root moved (no longer above)", [&] { a.transform().SetPosition({-7, 0, 0}); }},
        {"middle back, keeping its place", [&] { b.transform().SetParent(&a.transform(), true); }},
        {"root rotated about a point", [&] { a.transform().RotateAround({0, 0, 0}, {0, 1, 0}, 30); }},
    };
    for (auto& [what, move] : moves) {
        (void)c.transform().position();  // fill every cache before the move
        (void)c.transform().rotation();
        move();
        // All four objects are checked after each move, so an object that should have stayed put
        // is caught as well.
        for (SceneObject* o : {&a, &b, &c, &other}) {
            const Pose want = composed(o->transform());
            ExpectNear(o->transform().position(), want.position);
            ExpectNear(o->transform().worldPose().position, want.position);
            // A quaternion and its negative are the same rotation, so the dot product may be 1 or
            // -1; its absolute value is compared.
            EXPECT_NEAR(std::fabs(glm::dot(o->transform().rotation(), want.rotation)), 1.0f, 1e-5f) << what << ": " << o->name();
        }
    }
}

TEST(Hierarchy, ARefusedCycleLeavesTheTreeAlone) {
    TestWorld world;
    LogCapture log;
    auto& a = world.CreateObject("A");
    auto& b = a.CreateChild("B");
    // B is already a child of A, so this would close a loop. The call changes nothing and logs one
    // line.
    a.transform().SetParent(&b.transform());
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(Hierarchy, ASiblingMovedLastKeepsTheOthersInOrder) {
    TestWorld world;
    SceneObject& root = world.CreateObject("Root");
    SceneObject& a = root.CreateChild("A");
    SceneObject& b = root.CreateChild("B");
    SceneObject& c = root.CreateChild("C");
    // The order A, B, C becomes B, C, A: the others move up one place and keep their order.
    a.transform().SetAsLastSibling();
    EXPECT_EQ(b.transform().GetSiblingIndex(), 0);
    EXPECT_EQ(c.transform().GetSiblingIndex(), 1);
    EXPECT_EQ(a.transform().GetSiblingIndex(), 2);
    EXPECT_EQ(&root.transform().GetChild(2), &a.transform());
    a.transform().SetAsLastSibling();
    EXPECT_EQ(a.transform().GetSiblingIndex(), 2) << "already last";
}

TEST(Templates, InstantiateBuildsAFreshNamedCopy) {
    TestWorld world;
    // The function receives a root that already exists and only fills it; a copy made by name runs
    // it again.
    World::RegisterTemplate("PlayerVehicles/TestCar", [](SceneObject& root) {
        root.AddComponent<Marker>().value = 7;
        root.CreateChild("Body");
    });
    SceneObject* car = Instantiate("PlayerVehicles/TestCar", {1, 2, 3}, Euler(0, 180, 0));
    ASSERT_NE(car, nullptr);
    // The name is the last part of the template's path with "(Clone)" added.
    EXPECT_EQ(car->name(), "TestCar(Clone)");
    ExpectNear(car->transform().position(), {1, 2, 3});
    EXPECT_EQ(car->GetComponent<Marker>()->value, 7);
    EXPECT_NE(car->transform().Find("Body"), nullptr);
    LogCapture log;
    // An unknown template gives null and a log line with its name, so callers have to check the
    // result.
    EXPECT_EQ(Instantiate("PlayerVehicles/Nope", {}, Identity()), nullptr);
    EXPECT_TRUE(log.Contains("PlayerVehicles/Nope"));
}

TEST(Templates, CopyingALiveObjectRemapsReferencesInsideTheCopy) {
    TestWorld world;
    auto& outside = world.CreateObject("Outside");
    auto& original = world.CreateObject("Ghost");
    auto& part = original.CreateChild("Part");
    auto& marker = part.AddComponent<Marker>();
    marker.value = 5;
    auto& f = original.AddComponent<Follower>();
    // The target lies inside the tree to be copied and must be redirected to the copy's part;
    // outside lies beyond it and must stay as it is.
    f.target = &marker;
    f.outside = &outside;
    f.all = {&marker};

    SceneObject& copy = world.Instantiate(original, {5, 0, 0}, Identity());
    auto* cf = copy.GetComponent<Follower>();
    ASSERT_NE(cf, nullptr);
    EXPECT_EQ(copy.name(), "Ghost(Clone)");
    // The count is copied along with the other fields before Awake runs: an original at 1 gives a
    // copy at 2. A copy that woke first and was filled afterwards would show 1.
    EXPECT_EQ(cf->awakes, f.awakes + 1) << "fields are copied, then the copy wakes once";
    ASSERT_TRUE(cf->target);
    EXPECT_NE(cf->target.get(), &marker) << "points at the copy's own part";
    EXPECT_EQ(&cf->target->gameObject(), &copy.transform().GetChild(0).gameObject());
    EXPECT_EQ(cf->target->value, 5);
    // References inside a vector are redirected just like single ones.
    EXPECT_EQ(cf->all[0], cf->target);
    EXPECT_EQ(cf->outside.get(), &outside) << "references outside the copied tree stay";
    EXPECT_EQ(f.target.get(), &marker) << "the original is untouched";
}

TEST(Layers, IgnoreCollisionIsDefined) {
    // Valid layers are numbered from 0, and -1 stands for an unknown name; the last check goes
    // from name to number and back.
    EXPECT_GE(Layers::NameToLayer("IgnoreCollision"), 0);
    EXPECT_EQ(Layers::NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(Layers::LayerToName(Layers::NameToLayer("IgnoreCollision")), "IgnoreCollision");
}

}  // namespace
