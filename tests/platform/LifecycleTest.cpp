/*
 * Checks the order and timing of component hooks, deferred destruction, the fixed step and scene
 * loading by stepping a TestWorld by hand. Recorder components append each hook to a shared
 * journal, which the tests compare with an expected sequence and clear between phases. Creation
 * and activation run their hooks inside the call, while Start, destruction and ordinary scene
 * loads wait for a frame. The tests therefore check both before and after a step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::testing::TestWorld;

namespace {

// Shared by all recorders, so the order between several objects can be seen. It outlives the
// worlds and has to be cleared for each test.
std::vector<std::string> journal;

// Writes every hook it receives to the journal, tagged with its label.
class Recorder : public Component {
public:
    // Awake and OnEnable normally run inside Spawn, before the caller can change the label, so
    // they are written with this default.
    std::string label = "r";
    void Awake() override { journal.push_back(label + ".Awake"); }
    void OnEnable() override { journal.push_back(label + ".OnEnable"); }
    void Start() override { journal.push_back(label + ".Start"); }
    void FixedUpdate() override { journal.push_back(label + ".FixedUpdate"); }
    void Update() override { journal.push_back(label + ".Update"); }
    void LateUpdate() override { journal.push_back(label + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(label + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    // A frame of 0.02 s is as long as one fixed step, which is why the expected sequences hold
    // exactly one FixedUpdate per frame.
    TestWorld world{0.02f};
};

// Start waits for the first frame and comes before that frame's fixed step. A destroyed object
// still gets a full round of updates in the next step, and then OnDisable before OnDestroy.
TEST_F(LifecycleTest, HooksRunInOrderFromCreationToDestroy) {
    auto& r = world.Spawn<Recorder>("A");
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    journal.clear();
    world.StepFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    journal.clear();
    Destroy(r.gameObject());
    EXPECT_TRUE(journal.empty()) << "destroy waits for the end of the frame";
    world.StepFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"r.FixedUpdate", "r.Update", "r.LateUpdate", "r.OnDisable",
                                                 "r.OnDestroy"}));
}

TEST_F(LifecycleTest, EveryAwakeOfAFrameRunsBeforeAnyStart) {
    {
        // The batch must end before the frame is stepped, which is why it has its own block. The
        // labels are set while Awake is held back, so the entries carry a and b instead of the
        // default r.
        World::AwakeBatch batch(world);
        auto& a = world.Spawn<Recorder>("A");
        a.label = "a";
        auto& b = world.Spawn<Recorder>("B");
        b.label = "b";
        EXPECT_TRUE(journal.empty()) << "a batch holds Awake back so builders can set fields";
    }
    world.StepFrame();
    // Takes six entries: Awake and OnEnable for each of the two recorders, then both Starts.
    // Updates of the same frame follow and are left out.
    std::vector<std::string> firstFour(journal.begin(), journal.begin() + 6);
    EXPECT_EQ(firstFour, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start",
                                                   "b.Start"}));
}

// The child is active itself but counts as inactive through its parent, so its Awake is put off as
// well. Activating the parent runs Awake and OnEnable inside the call; Start does not appear,
// because no frame is stepped after that.
TEST_F(LifecycleTest, InactiveObjectsRunNoHooksUntilActivated) {
    auto& holder = world.CreateObject("Holder");
    holder.SetActive(false);
    auto& child = holder.CreateChild("Child");
    child.AddComponent<Recorder>();
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    world.StepFrames(3);
    EXPECT_TRUE(journal.empty());

    holder.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    journal.clear();
    holder.SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.OnDisable"}));
}

// Awake has already run when the component is disabled, and the clear drops those entries. Start
// is only put off: it runs in the first frame after enabling, once OnEnable has been written.
TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesButStillWakes) {
    auto& r = world.Spawn<Recorder>("A");
    r.SetEnabled(false);
    journal.clear();
    world.StepFrames(2);
    EXPECT_TRUE(journal.empty()) << "no Start or Update while disabled";
    r.SetEnabled(true);
    world.StepFrame();
    EXPECT_EQ(journal.front(), "r.OnEnable");
    EXPECT_EQ(journal[1], "r.Start");
}

// A Ref turns null when its target is really destroyed, not when Destroy is called. Code later in
// the same frame can still use the object.
TEST_F(LifecycleTest, RefsReadNullOnlyAfterTheDeferredDestroy) {
    auto& r = world.Spawn<Recorder>("A");
    Ref<Recorder> ref = &r;
    Ref<SceneObject> obj = &r.gameObject();
    Destroy(r.gameObject());
    EXPECT_TRUE(ref) << "still there for the rest of the frame";
    world.StepFrame();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_FALSE(obj);
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
}

// The delay of 0.5 s falls between the two checks, at 0.4 s and 0.6 s of stepped time.
TEST_F(LifecycleTest, DestroyWithDelayWaitsScaledTime) {
    auto& r = world.Spawn<Recorder>("A");
    Ref<Recorder> ref = &r;
    Destroy(r, 0.5f);
    world.StepSeconds(0.4);
    EXPECT_TRUE(ref);
    world.StepSeconds(0.2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(journal.back(), "r.OnDestroy");
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    auto& obj = world.CreateObject("A");
    auto& r = obj.AddComponent<Recorder>();
    Destroy(r);
    world.StepFrame();
    EXPECT_EQ(obj.GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(obj.alive());
}

struct Counter : Component {
    int updates = 0, fixed = 0;
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixed; }
};

// Sixty frames of 1/60 s hold about fifty fixed steps of 0.02 s. The leftover time in the
// accumulator can shift the count by one. With the time scale at 0 nothing accumulates, while
// Update goes on to 120.
TEST(FixedStep, RunsFromAnAccumulatorAtTheWorldsStep) {
    TestWorld world(1.0f / 60.0f);
    auto& c = world.Spawn<Counter>("C");
    world.StepSeconds(1.0);
    EXPECT_EQ(c.updates, 60);
    EXPECT_NEAR(c.fixed, 50, 1);
    world.SetTimeScale(0);
    int before = c.fixed;
    world.StepSeconds(1.0);
    EXPECT_EQ(c.fixed, before) << "time scale 0 stops the physics step";
    EXPECT_EQ(c.updates, 120) << "Update still runs";
}

struct Manager : Component {
    // The latest Awake wins. Being a Ref, it also reads null once the manager it points to has
    // been destroyed.
    static Ref<Manager> instance;
    int generation = 0;
    void Awake() override { instance = this; }
};
Ref<Manager> Manager::instance;

// Each scene build raises the counter, so generation 2 proves that the second manager is the one
// in place. The old Ref has to turn null while the static one already points to the new object.
TEST(Scenes, TheNextScenesInstanceReplacesTheLast) {
    TestWorld world;
    int built = 0;
    World::RegisterScene("TestTrackA", [&](World& w, Scene& s) { w.CreateObject("M", s).AddComponent<Manager>().generation = ++built; });
    World::RegisterScene("TestTrackB", [&](World& w, Scene& s) { w.CreateObject("M", s).AddComponent<Manager>().generation = ++built; });
    world.LoadSceneNow("TestTrackA");
    Ref<Manager> first = Manager::instance;
    ASSERT_TRUE(first);
    world.LoadScene("TestTrackB");
    EXPECT_EQ(Manager::instance, first) << "a load happens at the end of the frame";
    world.StepFrame();
    EXPECT_FALSE(first) << "the old scene's object is gone";
    ASSERT_TRUE(Manager::instance);
    EXPECT_EQ(Manager::instance->generation, 2);
    EXPECT_EQ(world.activeScene().name(), "TestTrackB");
}

TEST(Scenes, KeptObjectsSurviveASingleLoad) {
    TestWorld world;
    World::RegisterScene("TestEmpty", [](World&, Scene&) {});
    auto& music = world.CreateObject("Music");
    auto& stays = world.CreateObject("Stays");
    // Held as a Ref because this object is destroyed by the load, and a plain reference could not
    // be asked about it afterwards.
    Ref<SceneObject> goes = &world.CreateObject("Goes");
    world.DontDestroyOnLoad(stays);
    (void)music;
    world.LoadSceneNow("TestEmpty");
    EXPECT_TRUE(stays.alive());
    EXPECT_FALSE(goes);
    EXPECT_EQ(world.Find("Stays"), &stays);
}

TEST(Scenes, AsyncLoadReportsProgressAndWaitsForActivation) {
    TestWorld world;
    World::RegisterScene("TestAsync", [](World& w, Scene& s) { w.CreateObject("Loaded", s); });
    auto op = world.LoadSceneAsync("TestAsync");
    ASSERT_TRUE(op);
    // Has to be set before the first step, or the scene could activate in that frame. Progress
    // then never falls, stops at 0.9 and stays there. Allowing activation lets the next frame
    // finish the load and build the scene's objects.
    op->allowSceneActivation = false;
    float last = 0;
    for (int i = 0; i < 10; ++i) {
        world.StepFrame();
        EXPECT_GE(op->progress, last);
        last = op->progress;
    }
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(world.Find("Loaded"), nullptr);
    op->allowSceneActivation = true;
    world.StepFrame();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_NE(world.Find("Loaded"), nullptr);
}

// Both ways of loading refuse at once, with a null operation or false, and log one line each. The
// active scene stays as it was.
TEST(Scenes, AnUnknownSceneIsRefusedWithALogLine) {
    TestWorld world;
    LogCapture log;
    EXPECT_EQ(world.LoadSceneAsync("NoSuchScene"), nullptr);
    EXPECT_FALSE(world.LoadScene("NoSuchScene")) << "the caller learns nothing will load";
    world.StepFrame();
    EXPECT_EQ(log.Count("NoSuchScene"), 2);
    EXPECT_EQ(world.activeScene().name(), "Empty");
}

}  // namespace
