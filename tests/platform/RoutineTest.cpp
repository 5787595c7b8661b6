/*
 * Tests coroutines, methods called by name and timers, using two components that record what ran.
 * A routine is started on a component and runs to its first wait; stepping the world then resumes
 * it, and the recorded events show how far it came. Timers and routines started by name go through
 * the names that BindMethods registers. Waits and timers follow scaled time, apart from the
 * real-time wait.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::testing::TestWorld;

namespace {

struct Waiter : Component {
    std::vector<std::string> events;
    bool scaledDone = false, realDone = false;
    int frames = 0;

    Routine Scaled(float s) {
        co_await Wait(s);
        scaledDone = true;
    }
    Routine Real(float s) {
        co_await WaitRealtime(s);
        realDone = true;
    }
    Routine Step(std::string name) {
        events.push_back(name + " begin");
        co_await NextFrame();
        events.push_back(name + " end");
    }
    Routine Outer() {
        events.push_back("outer begin");
        co_await Step("inner");
        events.push_back("outer end");
    }
    Routine EveryFrame() {
        for (;;) {
            // Counted before the wait, so starting the routine already counts one.
            ++frames;
            co_await NextFrame();
        }
    }
    Routine Fails() {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
};

TEST(Routines, RunAtOnceUntilTheirFirstWait) {
    TestWorld world;
    auto& w = world.Spawn<Waiter>("W");
    w.StartCoroutine(w.Step("s"));
    EXPECT_EQ(w.events, (std::vector<std::string>{"s begin"}));
    world.StepFrame();
    EXPECT_EQ(w.events, (std::vector<std::string>{"s begin", "s end"}));
}

TEST(Routines, AScaledWaitFreezesAtTimeScaleZeroWhileARealTimeWaitDoesNot) {
    TestWorld world;
    auto& w = world.Spawn<Waiter>("W");
    w.StartCoroutine(w.Scaled(0.5f));
    w.StartCoroutine(w.Real(0.5f));
    world.SetTimeScale(0);
    world.StepSeconds(2.0);
    EXPECT_FALSE(w.scaledDone);
    EXPECT_TRUE(w.realDone);
    world.SetTimeScale(1);
    // No scaled time passed during the two frozen seconds, so the whole half second is still to
    // run.
    world.StepSeconds(0.6);
    EXPECT_TRUE(w.scaledDone);
}

TEST(Routines, AScaledWaitEndsOnTheFrameItsTimeIsReached) {
    // Thirty steps of 1/30 make one second; after 29 about 0.967 has passed. Summed floats may
    // fall just short of 1, and the wait must still end on frame 30.
    TestWorld world(1.0f / 30.0f);
    auto& w = world.Spawn<Waiter>("W");
    w.StartCoroutine(w.Scaled(1.0f));
    world.StepFrames(29);
    EXPECT_FALSE(w.scaledDone);
    world.StepFrame();
    EXPECT_TRUE(w.scaledDone);
}

TEST(Routines, ANestedRoutineRunsToItsEndInsideTheOuterOne) {
    TestWorld world;
    auto& w = world.Spawn<Waiter>("W");
    w.StartCoroutine(w.Outer());
    // The chain holds a single wait, inside the inner routine; the outer one goes on once that has
    // ended.
    world.StepFrames(2);
    EXPECT_EQ(w.events, (std::vector<std::string>{"outer begin", "inner begin", "inner end", "outer end"}));
}

TEST(Routines, StopWithTheirComponentAndOnRequest) {
    TestWorld world;
    auto& w = world.Spawn<Waiter>("W");
    auto handle = w.StartCoroutine(w.EveryFrame());
    world.StepFrames(3);
    // One count at the start and one for each of three frames.
    EXPECT_EQ(w.frames, 4);
    w.StopCoroutine(handle);
    world.StepFrames(3);
    EXPECT_EQ(w.frames, 4);

    // Starting counts once more, from 4 to 5, before the object is deactivated.
    w.StartCoroutine(w.EveryFrame());
    w.gameObject().SetActive(false);
    world.StepFrames(2);
    EXPECT_EQ(w.frames, 5) << "deactivating the object stops its routines";

    auto& other = world.Spawn<Waiter>("Other");
    other.StartCoroutine(other.EveryFrame());
    Destroy(other.gameObject());
    world.StepFrames(2);
    // Zero also covers the earlier routines: stopped ones have to leave the list, not just sit
    // idle.
    EXPECT_EQ(world.runningRoutines(), 0u);
}

TEST(Routines, AFailingRoutineIsLoggedAndEnds) {
    TestWorld world;
    LogCapture log;
    auto& w = world.Spawn<Waiter>("W");
    w.StartCoroutine(w.Fails());
    // The exception is thrown inside a step and must not come out of it.
    world.StepFrames(2);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_EQ(world.runningRoutines(), 0u);
}

TEST(Routines, WaitUntilAndAsyncLoads) {
    TestWorld world;
    World::RegisterScene("TestRoutineLoad", [](World&, Scene&) {});
    bool flag = false, resumed = false, loaded = false;
    struct Host : Component {};
    auto& host = world.CreateObject("Host");
    // The host has to outlive the scene change, since its routine waits for that load to end.
    world.DontDestroyOnLoad(host);
    auto& h = host.AddComponent<Host>();
    // The lambda captures nothing and takes the flags as parameters: a coroutine copies its
    // parameters, here references, into its frame, while captures would die with the temporary
    // lambda at the end of this statement.
    h.StartCoroutine([](bool& f, bool& r) -> Routine {
        co_await WaitUntil([&f] { return f; });
        r = true;
    }(flag, resumed));
    h.StartCoroutine([](bool& l) -> Routine {
        co_await WaitFor(SceneManager::LoadSceneAsync("TestRoutineLoad"));
        l = true;
    }(loaded));
    world.StepFrames(2);
    EXPECT_FALSE(resumed);
    flag = true;
    world.StepFrame();
    EXPECT_TRUE(resumed);
    world.StepFrames(5);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(world.activeScene().name(), "TestRoutineLoad");
}

// ---- Methods by name

struct Tuning : Component {
    std::vector<std::string> calls;
    void SetTuningMP(int a, int b, int c, int d, int e, int f, int g, int h, int i) {
        calls.push_back("ints " + std::to_string(a + b + c + d + e + f + g + h + i));
    }
    void SetTuningMP(float a, float b, float c, float d, float e, float f) {
        calls.push_back("floats " + std::to_string(static_cast<int>(a + b + c + d + e + f)));
    }
    void Tick() { calls.push_back("tick"); }
    void Tock() { calls.push_back("tock"); }
    void Once() { calls.push_back("once"); }
    Routine Fade(float seconds) {
        calls.push_back("fade");
        co_await Wait(seconds);
        calls.push_back("faded");
    }

    // The casts pick one overload each, since the bare name does not tell which is meant. Both go
    // under one name, and the arguments of a call decide between them.
    static void BindMethods(auto& t) {
        t.Bind("SetTuningMP", static_cast<void (Tuning::*)(int, int, int, int, int, int, int, int, int)>(&Tuning::SetTuningMP));
        t.Bind("SetTuningMP", static_cast<void (Tuning::*)(float, float, float, float, float, float)>(&Tuning::SetTuningMP));
        t.Bind("Tick", &Tuning::Tick);
        t.Bind("Tock", &Tuning::Tock);
        t.Bind("Once", &Tuning::Once);
        t.Bind("Fade", &Tuning::Fade);
    }
};

TEST(Methods, OverloadsAreChosenByArgumentTypes) {
    TestWorld world;
    auto& t = world.Spawn<Tuning>("Car");
    std::vector<Value> ints(9, Value(1));
    std::vector<Value> floats(6, Value(2.0f));
    // Six values as in the float overload, but ints: they are not converted, and the status tells
    // a known name with wrong arguments from an unknown one.
    std::vector<Value> wrong(6, Value(2));
    EXPECT_EQ(t.CallMethod("SetTuningMP", ints), CallStatus::Called);
    EXPECT_EQ(t.CallMethod("SetTuningMP", floats), CallStatus::Called);
    EXPECT_EQ(t.CallMethod("SetTuningMP", wrong), CallStatus::WrongArguments);
    EXPECT_EQ(t.CallMethod("Missing"), CallStatus::NoSuchMethod);
    EXPECT_EQ(t.calls, (std::vector<std::string>{"ints 9", "floats 12"}));
}

TEST(Methods, SendMessageReachesEveryComponentThatBindsTheName) {
    TestWorld world;
    auto& obj = world.CreateObject("Car");
    auto& a = obj.AddComponent<Tuning>();
    auto& b = obj.AddComponent<Tuning>();
    LogCapture log;
    EXPECT_EQ(obj.SendMessage("Tick"), CallStatus::Called);
    EXPECT_EQ(a.calls.size() + b.calls.size(), 2u);
    EXPECT_EQ(obj.SendMessage("Nobody"), CallStatus::NoSuchMethod);
    EXPECT_TRUE(log.Contains("Nobody"));
}

TEST(Timers, TwoRepeatingTimersDueInOneTickRunInRegistrationOrder) {
    TestWorld world(1.0f / 30.0f);
    auto& t = world.Spawn<Tuning>("T");
    // Tock is registered first although Tick is bound first, so the order seen is that of
    // registration, not of binding.
    t.InvokeRepeating("Tock", 1, 1);
    t.InvokeRepeating("Tick", 1, 1);
    world.StepSeconds(0.9);
    EXPECT_TRUE(t.calls.empty());
    // 3.1 seconds have passed in all, with both due at 1, 2 and 3: three pairs.
    world.StepSeconds(2.2);
    EXPECT_EQ(t.calls, (std::vector<std::string>{"tock", "tick", "tock", "tick", "tock", "tick"}));
    EXPECT_TRUE(t.IsInvoking("Tick"));
    t.CancelInvoke("Tick");
    EXPECT_FALSE(t.IsInvoking("Tick"));
    EXPECT_TRUE(t.IsInvoking());
    t.CancelInvoke();
    EXPECT_FALSE(t.IsInvoking());
}

TEST(Timers, InvokeRunsOnceAndStopsAtTimeScaleZero) {
    TestWorld world;
    auto& t = world.Spawn<Tuning>("T");
    t.Invoke("Once", 0.5f);
    world.SetTimeScale(0);
    world.StepSeconds(2);
    EXPECT_TRUE(t.calls.empty());
    world.SetTimeScale(1);
    world.StepSeconds(2);
    EXPECT_EQ(t.calls, (std::vector<std::string>{"once"}));
}

TEST(Timers, ATimerOnAMissingMethodWarnsOnceAndStops) {
    TestWorld world;
    LogCapture log;
    auto& t = world.Spawn<Tuning>("T");
    // Due at once and then ten times a second; a single log line shows that the first failure ends
    // the timer.
    t.InvokeRepeating("Nope", 0, 0.1f);
    world.StepSeconds(1);
    EXPECT_EQ(log.Count("Nope"), 1);
    EXPECT_FALSE(t.IsInvoking());
}

TEST(Methods, ARoutineStartsByNameWithOneArgument) {
    TestWorld world;
    auto& t = world.Spawn<Tuning>("T");
    EXPECT_TRUE(t.StartCoroutine("Fade", Value(0.3f)));
    EXPECT_EQ(t.calls, (std::vector<std::string>{"fade"}));
    world.StepSeconds(0.4);
    EXPECT_EQ(t.calls.back(), "faded");
    LogCapture log;
    // An int where Fade takes a float finds no match, so nothing starts.
    EXPECT_FALSE(t.StartCoroutine("Fade", Value(1)));
    EXPECT_TRUE(log.Contains("Fade"));
}

}  // namespace
