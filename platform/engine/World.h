#pragma once
// The world: loaded scenes, objects kept across loads, time, and the frame loop.
// One world is current at a time; the game's code reaches it through the free
// functions below (Instantiate, Destroy, FindObjectOfType, Time, ...).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/random.h"
#include "platform/engine/Component.h"
#include "platform/engine/RoutineTask.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

namespace tolvan {

// A service that lives with the world and takes part in its physics step (physics, audio...).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void FixedStep(float /*dt*/) {}    // after every FixedUpdate pass
    virtual void FrameEnd() {}                  // after LateUpdate, before end-of-frame routines
    virtual int order() const { return 0; }     // lower runs first
};

class World {
public:
    explicit World(uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();           // the newest live world
    static World* CurrentOrNull();

    // ---- Frame loop
    // One frame: starts, fixed steps, Update, timers, routines, LateUpdate, end of frame, destroys, loads.
    void Step(float frameSeconds);
    void StepFrames(int frames, float frameSeconds);

    // ---- Time
    float time() const { return inFixedStep_ ? static_cast<float>(fixedTime_) : static_cast<float>(time_); }
    double timeAsDouble() const { return time_; }
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float unscaledTime() const { return static_cast<float>(realtime_); }
    float realtimeSinceStartup() const { return static_cast<float>(realtime_); }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    float fixedTime() const { return static_cast<float>(fixedTime_); }
    float timeScale() const { return timeScale_; }
    int frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }
    // How far the clock has gone into the next physics step, 0..1: drawing blends poses by it.
    float fixedStepFraction() const { return static_cast<float>(accumulator_ / fixedDeltaTime_); }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    void SetFixedDeltaTime(float dt) { fixedDeltaTime_ = dt > 0 ? dt : kDefaultFixedDeltaTime; }
    static constexpr float kDefaultFixedDeltaTime = 0.02f;
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;  // a stalled frame never advances more

    Random& random() { return random_; }
    // The seed the world was made with: a system that must not shift the main stream's draws
    // (a seeded race) seeds a generator of its own from it.
    uint64_t seed() const { return seed_; }

    // ---- Scenes
    static void RegisterScene(const std::string& name, SceneBuilder builder);
    static bool HasScene(const std::string& name);
    static std::vector<std::string> RegisteredScenes();

    // A single load replaces every scene but the kept objects at the end of this frame.
    // A name no scene is registered under is logged and loads nothing: false.
    bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads over a few frames; progress stops at 0.9 until allowSceneActivation is set.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    // Builds the scene now (used at start-up and by tests).
    Scene& LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    Scene& activeScene() { return *active_; }
    void SetActiveScene(Scene& scene) { active_ = &scene; }
    std::vector<Scene*> loadedScenes() const;
    Scene& keptScene() { return *kept_; }  // objects kept across loads live here
    void DontDestroyOnLoad(SceneObject& object);

    // ---- Objects
    SceneObject& CreateObject(std::string name);                 // a root of the active scene
    SceneObject& CreateObject(std::string name, Scene& scene);
    // Adds a new object with one component: handy in tests and builders.
    template <typename T, typename... Args>
    T& Spawn(std::string name, Args&&... args) {
        return CreateObject(std::move(name)).AddComponent<T>(std::forward<Args>(args)...);
    }
    void Destroy(SceneObject& object, float delay = 0);
    void Destroy(Component& component, float delay = 0);
    void DestroyImmediate(SceneObject& object);
    void DestroyImmediate(Component& component);

    // Awake and OnEnable of components added while a batch is open wait for its end,
    // so builders can set fields first. Batches nest.
    class AwakeBatch {
    public:
        explicit AwakeBatch(World& world) : world_(world) { ++world_.batchDepth_; }
        ~AwakeBatch() { world_.EndBatch(); }
        AwakeBatch(const AwakeBatch&) = delete;
        AwakeBatch& operator=(const AwakeBatch&) = delete;

    private:
        World& world_;
    };

    // ---- Templates
    static void RegisterTemplate(const std::string& path, TemplateRecipe recipe);
    static bool HasTemplate(const std::string& path);
    // A fresh copy of a template named after its last path part plus "(Clone)"; null if unknown.
    SceneObject* Instantiate(const std::string& path, Vec3 position, Quat rotation, Transform* parent = nullptr);
    SceneObject* Instantiate(const std::string& path);
    // A copy of a live object, its components copied and references inside the copy remapped.
    SceneObject& Instantiate(const SceneObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
    SceneObject& Instantiate(const SceneObject& original);

    // ---- Lookups (loaded scenes, creation order)
    // Each class looked up gets a list of the live components that are one, kept as
    // components come and go, so a lookup never tests every component of the world.
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& [c, t] : IndexOf<T>().members)
            if (Findable(c, includeInactive)) return static_cast<T*>(t);
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        FindObjectsOfType(out, includeInactive);
        return out;
    }
    // The same, into a list the caller keeps, so a per-frame lookup need not allocate.
    template <typename T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        for (const auto& [c, t] : IndexOf<T>().members)
            if (Findable(c, includeInactive)) out.push_back(static_cast<T*>(t));
    }
    SceneObject* FindWithTag(std::string_view tag) const;                 // active objects only
    std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag) const;
    SceneObject* Find(std::string_view name) const;                       // active objects only

    // ---- Systems
    // The world's service of that class, made on first use.
    template <typename T>
    T& System() {
        if (T* s = FindSystem<T>()) return *s;
        systems_.emplace_back(typeid(T), std::make_unique<T>(*this));
        return static_cast<T&>(*systems_.back().second);
    }
    template <typename T>
    T* FindSystem() const {
        for (auto& [type, system] : systems_)
            if (type == typeid(T)) return static_cast<T*>(system.get());
        return nullptr;
    }

    // ---- Routines and timers (components call these through their own methods)
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutines(const Component& owner);
    size_t runningRoutines() const;
    void AddTimer(Component& owner, std::string method, float delay, float period);
    void CancelTimers(const Component& owner, std::optional<std::string_view> method);
    bool HasTimer(const Component& owner, std::optional<std::string_view> method) const;

    size_t componentCount() const { return components_.size(); }

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    struct Timer {
        detail::AnchorPtr owner;
        Component* component;
        std::string method;
        double due;
        float period;  // < 0 for a one-shot
        bool cancelled = false;
    };
    struct PendingLoad {
        std::string name;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> operation;  // null for a synchronous load
        int framesLoading = 0;
    };
    struct DelayedDestroy {
        detail::AnchorPtr target;
        double due;
    };

    static bool Findable(const Component* c, bool includeInactive) {
        return !c->dead_ && (includeInactive || c->object_->activeInHierarchy_);
    }
    // The live components of one looked-up class, creation order, each with its T pointer.
    struct TypeIndex {
        void* (*cast)(Component*);
        std::vector<std::pair<Component*, void*>> members;
    };
    static size_t NewIndexSlot();
    template <typename T>
    static size_t IndexSlotOf() {
        static const size_t slot = NewIndexSlot();
        return slot;
    }
    template <typename T>
    const TypeIndex& IndexOf() const {
        const size_t slot = IndexSlotOf<T>();
        if (slot >= indexes_.size()) indexes_.resize(slot + 1);
        auto& index = indexes_[slot];
        if (!index) index = BuildIndex([](Component* c) -> void* { return detail::ComponentCast<T>(c); });
        return *index;
    }
    std::unique_ptr<TypeIndex> BuildIndex(void* (*cast)(Component*)) const;
    void Register(Component& component);
    void EndBatch();
    void AwakeAndEnable(Component& c);
    void ActivationChanged(Component& c, bool nowActive);
    void RunStarts();
    void RunFixedSteps();
    void RunTimers();
    void RunRoutines(bool endOfFrame);
    void ResumeTask(detail::RoutineTask& task);
    void ArmWait(detail::RoutineTask& task);
    bool WaitIsOver(const detail::RoutineTask& task, bool endOfFrame) const;
    void RunDestroys();
    void DestroyTree(SceneObject& object);
    void DestroyComponentNow(Component& c);
    void CollectDead();
    void RunLoads();
    Scene& BuildScene(const std::string& name, LoadSceneMode mode);
    void UnloadScene(Scene& scene);
    SceneObject& AdoptObject(std::unique_ptr<SceneObject> object, Scene& scene, Transform* parent);

    uint64_t seed_;
    Random random_;
    double time_ = 0, fixedTime_ = 0, realtime_ = 0, accumulator_ = 0;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1, fixedDeltaTime_ = kDefaultFixedDeltaTime;
    int frameCount_ = 0;
    bool inFixedStep_ = false;

    std::vector<std::unique_ptr<Scene>> scenes_;  // kept scene first
    Scene* kept_ = nullptr;
    Scene* active_ = nullptr;
    int nextSceneHandle_ = 1;

    std::vector<Component*> components_;   // every live component, creation order
    mutable std::vector<std::unique_ptr<TypeIndex>> indexes_;  // by slot; null until first looked up
    std::vector<Component*> updates_, fixedUpdates_, lateUpdates_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> pendingAwake_;
    int batchDepth_ = 0;
    bool haveDead_ = false;

    std::vector<std::unique_ptr<detail::RoutineTask>> tasks_;
    uint64_t nextRoutineId_ = 1;
    std::vector<Timer> timers_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<detail::AnchorPtr> destroyQueue_;
    std::vector<PendingLoad> loads_;
    std::vector<std::pair<std::type_index, std::unique_ptr<WorldSystem>>> systems_;  // creation order
    const std::vector<WorldSystem*>& OrderedSystems();
    std::vector<WorldSystem*> orderedSystems_;
    std::vector<Component*> startList_, startWaiting_;
    // Waiting starts are rescanned only after something was enabled or activated: the first
    // `settledWaiting_` of pendingStart_ waited at a pass after which `activations_` stayed put.
    uint64_t activations_ = 0, settledAt_ = ~0ull;
    size_t settledWaiting_ = 0;
    // Destroyed objects and components wait here until every list has forgotten them.
    std::vector<std::unique_ptr<Object>> graveyard_;
    World* previous_ = nullptr;
};

// ---- The game's view of the current world
namespace Time {
inline float time() { return World::Current().time(); }
inline float deltaTime() { return World::Current().deltaTime(); }
inline float unscaledDeltaTime() { return World::Current().unscaledDeltaTime(); }
inline float unscaledTime() { return World::Current().unscaledTime(); }
inline float realtimeSinceStartup() { return World::Current().realtimeSinceStartup(); }
inline float fixedDeltaTime() { return World::Current().fixedDeltaTime(); }
inline float timeScale() { return World::Current().timeScale(); }
inline int frameCount() { return World::Current().frameCount(); }
inline void SetTimeScale(float s) { World::Current().SetTimeScale(s); }
inline void SetFixedDeltaTime(float s) { World::Current().SetFixedDeltaTime(s); }
}  // namespace Time

namespace Rand {
inline int Range(int minInclusive, int maxExclusive) { return World::Current().random().Range(minInclusive, maxExclusive); }
inline float Range(float minInclusive, float maxInclusive) {
    return World::Current().random().Range(minInclusive, maxInclusive);
}
inline float Value() { return World::Current().random().Value(); }
}  // namespace Rand

namespace SceneManager {
inline bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single) {
    return World::Current().LoadScene(name, mode);
}
inline std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                      LoadSceneMode mode = LoadSceneMode::Single) {
    return World::Current().LoadSceneAsync(name, mode);
}
inline const std::string& ActiveSceneName() { return World::Current().activeScene().name(); }
}  // namespace SceneManager

inline SceneObject* Instantiate(const std::string& path, Vec3 position, Quat rotation, Transform* parent = nullptr) {
    return World::Current().Instantiate(path, position, rotation, parent);
}
inline SceneObject& Instantiate(const SceneObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr) {
    return World::Current().Instantiate(original, position, rotation, parent);
}
inline void Destroy(SceneObject& object, float delay = 0) { World::Current().Destroy(object, delay); }
inline void Destroy(Component& component, float delay = 0) { World::Current().Destroy(component, delay); }
inline void DontDestroyOnLoad(SceneObject& object) { World::Current().DontDestroyOnLoad(object); }
template <typename T>
T* FindObjectOfType(bool includeInactive = false) { return World::Current().FindObjectOfType<T>(includeInactive); }
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Current().FindObjectsOfType<T>(includeInactive);
}
inline SceneObject* FindWithTag(std::string_view tag) { return World::Current().FindWithTag(tag); }
inline SceneObject& CreateObject(std::string name) { return World::Current().CreateObject(std::move(name)); }

// Layers by name; "IgnoreCollision" is defined from the start.
namespace Layers {
int NameToLayer(std::string_view name);  // -1 if unknown
std::string LayerToName(int layer);
void Define(int layer, std::string name);
inline int Mask(int layer) { return layer < 0 ? 0 : 1 << layer; }
}  // namespace Layers

}  // namespace tolvan
