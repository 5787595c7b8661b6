/*
 * Creates, copies, runs and destroys the objects of all scenes. Step() drives a frame: starts,
 * fixed steps, updates, timers, routines, late updates and system frame ends, and at the close the
 * queued destroys and loads. Components are held as raw pointers in several lists, so destruction
 * only marks them dead and moves their ownership to graveyard_; CollectDead() purges the lists
 * before it frees them. Hooks may add components, timers or routines at any time, which is why
 * those lists are walked by index up to a size taken beforehand.
 */
#include "platform/engine/World.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

namespace tolvan {

namespace {
// The innermost world. Each World remembers the one it displaced in previous_ and puts it back
// when it is destroyed.
World* currentWorld = nullptr;

// A local static is built on first use, so other files can register scenes from their own static
// initializers whatever the order. The registry is shared by all worlds.
std::map<std::string, SceneBuilder>& SceneRegistry() {
    static std::map<std::string, SceneBuilder> registry;
    return registry;
}
std::map<std::string, TemplateRecipe>& TemplateRegistry() {
    static std::map<std::string, TemplateRecipe> registry;
    return registry;
}

// A hook that throws is logged and the frame goes on, as in any engine.
template <typename F>
void Guarded(const Component& c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Errorf("{}.{} on \"{}\" failed: {}", c.typeName(), hook, c.name(), e.what());
    }
}
}  // namespace

Scene::~Scene() = default;

World::World(uint64_t seed) : seed_(seed), random_(seed) {
    // The kept scene is an ordinary entry of scenes_ with handle 0, so lookups search it too.
    // BuildScene spares it by comparing with kept_.
    auto kept = std::make_unique<Scene>(*this, "DontDestroyOnLoad", 0);
    kept_ = kept.get();
    scenes_.push_back(std::move(kept));
    auto first = std::make_unique<Scene>(*this, "Empty", nextSceneHandle_++);
    active_ = first.get();
    scenes_.push_back(std::move(first));
    previous_ = currentWorld;
    currentWorld = this;
}

World::~World() {
    // Tasks and timers go first so that none outlives its owner. Systems go last, because the
    // OnDisable and OnDestroy hooks run by the unloading, and the destructors after them, may
    // still use them.
    tasks_.clear();
    timers_.clear();
    for (auto& scene : scenes_) UnloadScene(*scene);
    CollectDead();
    scenes_.clear();
    systems_.clear();
    if (currentWorld == this) currentWorld = previous_;
}

World& World::Current() {
    if (!currentWorld) throw std::logic_error("no world is running");
    return *currentWorld;
}
World* World::CurrentOrNull() { return currentWorld; }

// ---------------------------------------------------------------- frame loop

void World::StepFrames(int frames, float frameSeconds) {
    for (int i = 0; i < frames; ++i) Step(frameSeconds);
}

void World::Step(float frameSeconds) {
    // Saved because one world may be stepped from inside another. With no outer world this one
    // simply stays current.
    World* outer = currentWorld;
    currentWorld = this;
    unscaledDeltaTime_ = frameSeconds;
    realtime_ += frameSeconds;
    // The cap comes before the scale and applies to game time alone: a frame of 2 s moves
    // realtime_ by 2 but time_ by no more than kMaximumDeltaTime * timeScale_.
    deltaTime_ = std::min(frameSeconds, kMaximumDeltaTime) * timeScale_;
    time_ += deltaTime_;
    ++frameCount_;

    RunStarts();
    RunFixedSteps();
    RunStarts();  // components created by physics callbacks start before their first Update

    // The count is fixed before the loop, so a component added by an Update gets its own first
    // Update next frame, after its Start.
    for (size_t i = 0, n = updates_.size(); i < n; ++i) {
        Component* c = updates_[i];
        if (c->dead_ || !c->started_ || !c->enabled_ || !c->object_->activeInHierarchy_) continue;
        Guarded(*c, "Update", [c] { c->Update(); });
    }
    RunTimers();
    RunRoutines(false);
    for (size_t i = 0, n = lateUpdates_.size(); i < n; ++i) {
        Component* c = lateUpdates_[i];
        if (c->dead_ || !c->started_ || !c->enabled_ || !c->object_->activeInHierarchy_) continue;
        Guarded(*c, "LateUpdate", [c] { c->LateUpdate(); });
    }
    // By index over the list as it stood: a system made by another's frame end waits a frame.
    const std::vector<WorldSystem*>& systems = OrderedSystems();
    for (size_t i = 0, n = systems.size(); i < n; ++i) systems[i]->FrameEnd();
    // A second pass, just for routines that wait for the end of the frame. It runs before the
    // destroys, so they still see objects that are due to go.
    RunRoutines(true);
    RunDestroys();
    RunLoads();
    CollectDead();
    if (outer) currentWorld = outer;
}

// Rebuilds the sorted list when the count differs. The stable sort leaves systems of equal order()
// as systems_ lists them.
const std::vector<WorldSystem*>& World::OrderedSystems() {
    if (orderedSystems_.size() != systems_.size()) {  // systems are only ever added
        orderedSystems_.clear();
        for (auto& [type, system] : systems_) orderedSystems_.push_back(system.get());
        std::stable_sort(orderedSystems_.begin(), orderedSystems_.end(), [](auto* a, auto* b) { return a->order() < b->order(); });
    }
    return orderedSystems_;
}

void World::RunStarts() {
    // A Start may create components that need a Start too, so passes repeat until nothing new
    // appears. The limit of 16 stops an endless chain; what is left waits for the next call.
    for (int pass = 0; pass < 16 && !pendingStart_.empty(); ++pass) {
        // Both lists keep their storage from frame to frame: waiting components come every frame.
        std::vector<Component*>& list = startList_;
        std::vector<Component*>& waiting = startWaiting_;
        list.clear();
        waiting.clear();
        list.swap(pendingStart_);
        // Those that waited last time still wait unless something was enabled or activated
        // since: they keep their place without a look (a race holds hundreds of hidden widgets).
        const uint64_t before = activations_;
        const size_t settled = before == settledAt_ ? std::min(settledWaiting_, list.size()) : 0;
        waiting.insert(waiting.end(), list.begin(), list.begin() + static_cast<std::ptrdiff_t>(settled));
        for (size_t i = settled; i < list.size(); ++i) {
            Component* c = list[i];
            if (c->dead_ || c->started_) continue;
            if (!c->enabled_ || !c->object_->activeInHierarchy_) {
                waiting.push_back(c);
                continue;
            }
            // Set before the call, so a Start that throws is not tried again and a nested pass
            // cannot run it twice.
            c->started_ = true;
            Guarded(*c, "Start", [c] { c->Start(); });
        }
        // Must be read before the waiting ones are put back, or they would count as new and use up
        // all the passes.
        bool added = !pendingStart_.empty();
        // They go to the front because settledWaiting_ counts from there. With 200 hidden
        // components and 3 added later, the next pass copies the first 200 unseen and looks at
        // only 3.
        pendingStart_.insert(pendingStart_.begin(), waiting.begin(), waiting.end());
        // A Start that enabled something may have freed one looked at before it.
        settledAt_ = activations_ == before ? before : ~0ull;
        settledWaiting_ = waiting.size();
        if (!added) break;
    }
}

void World::RunFixedSteps() {
    // A copy only when a system is added during the steps, so the list stays put while walked.
    const std::vector<WorldSystem*>& ordered = OrderedSystems();
    const size_t systemCount = ordered.size();
    accumulator_ += deltaTime_;
    // Enough steps for the longest unscaled frame plus one. A large timeScale_ can ask for more,
    // and the loop then stops here.
    int maxSteps = static_cast<int>(std::ceil(kMaximumDeltaTime / fixedDeltaTime_)) + 1;
    // With a 0.02 s step and 0.05 s accumulated, two steps run and 0.01 s is carried into the next
    // frame. The 1e-7 lets a sum that rounding left just short still count as a full step.
    for (int steps = 0; accumulator_ + 1e-7 >= fixedDeltaTime_ && steps < maxSteps; ++steps) {
        inFixedStep_ = true;
        fixedTime_ += fixedDeltaTime_;
        for (size_t i = 0, n = fixedUpdates_.size(); i < n; ++i) {
            Component* c = fixedUpdates_[i];
            if (c->dead_ || !c->started_ || !c->enabled_ || !c->object_->activeInHierarchy_) continue;
            Guarded(*c, "FixedUpdate", [c] { c->FixedUpdate(); });
        }
        for (size_t i = 0; i < systemCount; ++i) orderedSystems_[i]->FixedStep(fixedDeltaTime_);
        inFixedStep_ = false;
        accumulator_ -= fixedDeltaTime_;
    }
    if (accumulator_ > fixedDeltaTime_) accumulator_ = 0;  // a stall is dropped, not replayed
}

// ---------------------------------------------------------------- components

void World::Register(Component& c) {
    components_.push_back(&c);
    // Indexes already built must learn of the new component here, since BuildIndex looks at
    // components_ only once.
    for (auto& index : indexes_)
        if (index)
            if (void* t = index->cast(&c)) index->members.emplace_back(&c, t);
    if (c.type_->hasUpdate) updates_.push_back(&c);
    if (c.type_->hasFixedUpdate) fixedUpdates_.push_back(&c);
    if (c.type_->hasLateUpdate) lateUpdates_.push_back(&c);
    // Inside a batch the wake-up waits, so that a half-built object does not run Awake before its
    // other parts exist.
    if (batchDepth_ > 0) pendingAwake_.push_back(&c);
    else AwakeAndEnable(c);
}

void World::EndBatch() {
    // Batches nest, and only the outermost one wakes the components. The depth is then 0, so
    // anything registered outside a new batch wakes at once; a batch opened by an Awake drains and
    // clears this same list, which ends the loop.
    if (--batchDepth_ > 0) return;
    for (size_t i = 0; i < pendingAwake_.size(); ++i) {  // Awake may add more
        Component* c = pendingAwake_[i];
        AwakeAndEnable(*c);
    }
    pendingAwake_.clear();
}

// Awake runs once, when the object is first active, even for a disabled component; OnEnable needs
// the component enabled as well. An inactive object gets neither here and is reached later through
// ActivationChanged.
void World::AwakeAndEnable(Component& c) {
    if (c.dead_ || !c.object_->activeInHierarchy_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        pendingStart_.push_back(&c);
        Guarded(c, "Awake", [&c] { c.Awake(); });
    }
    // Everything is tested afresh because Awake may have destroyed, disabled or deactivated the
    // component.
    if (!c.dead_ && c.enabled_ && !c.enableCalled_ && c.object_->activeInHierarchy_) {
        c.enableCalled_ = true;
        Guarded(c, "OnEnable", [&c] { c.OnEnable(); });
    }
}

void World::ActivationChanged(Component& c, bool nowActive) {
    if (c.dead_) return;
    if (nowActive) {
        // Tells RunStarts that a waiting component may now be free to start, so its shortcut for
        // settled ones no longer holds.
        ++activations_;
        if (!c.awoken_ && batchDepth_ > 0) return;  // the batch wakes it
        AwakeAndEnable(c);
    } else {
        // The flag pairs the hooks: OnDisable runs only after an OnEnable. It is cleared before
        // the call, so a nested deactivation does not run the hook again.
        if (c.enableCalled_) {
            c.enableCalled_ = false;
            Guarded(c, "OnDisable", [&c] { c.OnDisable(); });
        }
        StopRoutines(c);
    }
}

// Numbers are handed out for the whole process, not per world, so a world's indexes_ may have
// empty entries; the loops over it check for that.
size_t World::NewIndexSlot() {
    static size_t next = 0;
    return next++;
}

// The cast result is stored next to the component because with multiple inheritance the two
// addresses can differ. The component pointer is kept for the dead_ test in CollectDead.
std::unique_ptr<World::TypeIndex> World::BuildIndex(void* (*cast)(Component*)) const {
    auto index = std::make_unique<TypeIndex>();
    index->cast = cast;
    for (Component* c : components_)
        if (void* t = cast(c)) index->members.emplace_back(c, t);
    return index;
}

// ---------------------------------------------------------------- objects

SceneObject& World::CreateObject(std::string name) { return CreateObject(std::move(name), *active_); }

SceneObject& World::CreateObject(std::string name, Scene& scene) {
    auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, scene, std::move(name)));
    return AdoptObject(std::move(object), scene, nullptr);
}

// Takes ownership of an object that has no place in any list and hangs it under the parent, or
// among the scene's roots when there is none. Every object below it gets the new scene as well.
SceneObject& World::AdoptObject(std::unique_ptr<SceneObject> object, Scene& scene, Transform* parent) {
    SceneObject& o = *object;
    SceneObject* parentObject = parent ? &parent->gameObject() : nullptr;
    o.parent_ = parentObject;
    o.transform_.worldValid_ = true;  // so the marking below reaches the whole tree
    o.transform_.Moved();
    std::vector<SceneObject*> stack{&o};
    while (!stack.empty()) {
        SceneObject* s = stack.back();
        stack.pop_back();
        s->scene_ = &scene;
        for (auto& c : s->children_) stack.push_back(c.get());
    }
    if (parentObject) parentObject->children_.push_back(std::move(object));
    else scene.roots_.push_back(std::move(object));
    // Comes last, when parent, scene and ownership are settled, because a change of activity can
    // lead to hooks that look at them.
    o.RefreshActive(parentObject ? parentObject->activeInHierarchy_ : true);
    return o;
}

void World::DontDestroyOnLoad(SceneObject& object) {
    if (object.parent_) {
        Log::Warningf("\"{}\" is kept across loads only as a root object", object.name());
        return;
    }
    if (object.scene_ == kept_) return;
    auto& roots = object.scene_->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [&](auto& p) { return p.get() == &object; });
    if (it == roots.end()) return;
    // Only ownership moves, so references to the object stay valid. The emptied slot is erased
    // before AdoptObject adds the pointer to the kept scene.
    auto owned = std::move(*it);
    roots.erase(it);
    AdoptObject(std::move(owned), *kept_, nullptr);
}

void World::Destroy(SceneObject& object, float delay) {
    if (delay > 0) {
        // Keeps the anchor, not the object, so one that is destroyed sooner does no harm. The
        // delay runs on time_ and thus stands still while timeScale_ is 0.
        delayedDestroys_.push_back({object.anchor_, time_ + delay});
        return;
    }
    object.destroyPending_ = true;
    destroyQueue_.push_back(object.anchor_);
}

void World::Destroy(Component& component, float delay) {
    if (delay > 0) {
        delayedDestroys_.push_back({component.anchor_, time_ + delay});
        return;
    }
    component.destroyPending_ = true;
    destroyQueue_.push_back(component.anchor_);
}

void World::DestroyImmediate(SceneObject& object) { DestroyTree(object); }
void World::DestroyImmediate(Component& component) { DestroyComponentNow(component); }

void World::RunDestroys() {
    for (auto& d : delayedDestroys_)
        if (d.target->target && d.due <= time_ + 1e-9) {
            destroyQueue_.push_back(d.target);
            // Marks the entry as handed over, so the erase below drops it together with those
            // whose object is already gone.
            d.target = nullptr;
        }
    std::erase_if(delayedDestroys_, [](auto& d) { return !d.target || !d.target->target; });
    // An OnDestroy may queue further objects. Swapping the queue out keeps such additions from
    // disturbing the walk, and another pass handles them in the same frame, up to 16 passes; the
    // rest stay queued.
    for (int pass = 0; pass < 16 && !destroyQueue_.empty(); ++pass) {
        std::vector<detail::AnchorPtr> queue;
        queue.swap(destroyQueue_);
        for (auto& anchor : queue) {
            Object* target = anchor->target;
            if (!target) continue;
            if (auto* o = dynamic_cast<SceneObject*>(target)) DestroyTree(*o);
            else if (auto* c = dynamic_cast<Component*>(target)) DestroyComponentNow(*c);
        }
    }
}

// Works in full passes over the tree: every OnDisable comes before the first OnDestroy, and
// unlinking starts only after the last hook. Hooks can therefore still reach the other objects of
// the tree, whatever the order.
void World::DestroyTree(SceneObject& root) {
    if (!root.alive()) return;
    std::vector<SceneObject*> objects{&root};
    auto below = root.Descendants(true);
    objects.insert(objects.end(), below.begin(), below.end());
    for (SceneObject* o : objects) o->destroyPending_ = true;
    for (SceneObject* o : objects)
        for (auto& c : o->components_)
            if (!c->dead_ && c->enableCalled_) {
                c->enableCalled_ = false;
                Guarded(*c, "OnDisable", [&] { c->OnDisable(); });
            }
    for (SceneObject* o : objects)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (!c->dead_ && c->awoken_) Guarded(*c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    for (SceneObject* o : objects) {
        for (auto& c : o->components_) {
            c->dead_ = true;
            c->Unlink();
        }
        o->Unlink();
    }
    haveDead_ = true;
    // Only the root leaves its list; the descendants stay owned by their parents and go to the
    // graveyard with it.
    auto& from = root.parent_ ? root.parent_->children_ : root.scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == &root; });
    if (it != from.end()) {
        graveyard_.push_back(std::move(*it));
        from.erase(it);
    }
}

void World::DestroyComponentNow(Component& c) {
    if (c.dead_) return;
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        Guarded(c, "OnDisable", [&c] { c.OnDisable(); });
    }
    if (c.awoken_) Guarded(c, "OnDestroy", [&c] { c.OnDestroy(); });
    c.dead_ = true;
    c.Unlink();
    haveDead_ = true;
    auto& list = c.object_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        // Freed later, in CollectDead, because the hook now running or a list being walked may
        // still hold the raw pointer.
        graveyard_.push_back(std::move(*it));
        list.erase(it);
    }
}

void World::CollectDead() {
    if (!haveDead_) return;
    // The lists are purged while graveyard_ still owns the components, since this test reads dead_
    // from them. Clearing the graveyard first would leave it reading freed memory.
    auto dead = [](Component* c) { return c->dead_; };
    std::erase_if(components_, dead);
    for (auto& index : indexes_)
        if (index) std::erase_if(index->members, [](const auto& m) { return m.first->dead_; });
    std::erase_if(updates_, dead);
    std::erase_if(fixedUpdates_, dead);
    std::erase_if(lateUpdates_, dead);
    std::erase_if(pendingStart_, dead);
    settledAt_ = ~0ull;  // the settled ones may have moved up
    std::erase_if(pendingAwake_, dead);
    std::erase_if(timers_, [](const Timer& t) { return !t.owner->target; });
    // A routine that is running now is spared, because destroying a coroutine that is not
    // suspended is undefined behaviour.
    std::erase_if(tasks_, [](auto& t) { return !t->running && t->owner && !t->owner->target; });
    graveyard_.clear();
    haveDead_ = false;
}

// ---------------------------------------------------------------- lookups

SceneObject* World::FindWithTag(std::string_view tag) const {
    for (auto& scene : scenes_) {
        for (auto& root : scene->roots_) {
            // A root that is inactive has no active descendants, so its whole tree can be skipped.
            if (!root->activeInHierarchy_) continue;
            if (root->CompareTag(tag) && !root->destroyPending_) return root.get();
            for (SceneObject* o : root->Descendants(false))
                if (o->CompareTag(tag)) return o;
        }
    }
    return nullptr;
}

std::vector<SceneObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (auto& scene : scenes_)
        for (auto& root : scene->roots_) {
            if (!root->activeInHierarchy_) continue;
            if (root->CompareTag(tag)) out.push_back(root.get());
            for (SceneObject* o : root->Descendants(false))
                if (o->CompareTag(tag)) out.push_back(o);
        }
    return out;
}

SceneObject* World::Find(std::string_view name) const {
    for (auto& scene : scenes_)
        for (auto& root : scene->roots_) {
            if (!root->activeInHierarchy_) continue;
            if (root->name_ == name) return root.get();
            for (SceneObject* o : root->Descendants(false))
                if (o->name_ == name) return o;
        }
    return nullptr;
}

// ---------------------------------------------------------------- templates

void World::RegisterTemplate(const std::string& path, TemplateRecipe recipe) { TemplateRegistry()[path] = std::move(recipe); }
bool World::HasTemplate(const std::string& path) { return TemplateRegistry().count(path) > 0; }

SceneObject* World::Instantiate(const std::string& path) { return Instantiate(path, Vector3::zero, Identity()); }

SceneObject* World::Instantiate(const std::string& path, Vec3 position, Quat rotation, Transform* parent) {
    auto it = TemplateRegistry().find(path);
    if (it == TemplateRegistry().end()) {
        Log::Errorf("No template at \"{}\"", path);
        return nullptr;
    }
    // Holds back every Awake until the recipe has filled the object in; the batch ends as the
    // function returns.
    AwakeBatch batch(*this);
    size_t slash = path.rfind('/');
    // Only the part after the last slash names the object: "props/Tree" gives "Tree(Clone)".
    std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    SceneObject& root = CreateObject(leaf + "(Clone)", parent ? parent->gameObject().scene() : *active_);
    // The local pose is kept as it is here because the next line sets the world pose anyway.
    // Position and rotation are thus in world space even under a parent.
    if (parent) root.transform().SetParent(parent, false);
    root.transform().SetPositionAndRotation(position, rotation);
    it->second(root);
    return &root;
}

namespace {
// Pairs each anchor of the original tree with the one made for its copy. Map leaves an anchor
// outside the tree as it is, so a copy goes on referring to the same outside object; Planned
// answers null for it, which tells the two cases apart.
struct ClonePlan final : detail::CloneRemap {
    std::unordered_map<const detail::Anchor*, detail::AnchorPtr> map;
    detail::AnchorPtr Map(const detail::AnchorPtr& a) const override {
        auto it = map.find(a.get());
        return it == map.end() ? a : it->second;
    }
    detail::AnchorPtr Planned(const detail::AnchorPtr& a) const override {
        auto it = map.find(a.get());
        return it == map.end() ? nullptr : it->second;
    }
};
// Puts the earlier plan back on leaving, also after an exception, so that copies made within
// copies each use their own.
struct RemapScope {
    detail::CloneRemap* saved;
    explicit RemapScope(detail::CloneRemap* plan) : saved(detail::CloneRemap::current) { detail::CloneRemap::current = plan; }
    ~RemapScope() { detail::CloneRemap::current = saved; }
};
}  // namespace

SceneObject& World::Instantiate(const SceneObject& original) {
    return Instantiate(original, original.transform().position(), original.transform().rotation());
}

SceneObject& World::Instantiate(const SceneObject& original, Vec3 position, Quat rotation, Transform* parent) {
    ClonePlan plan;
    std::vector<const SceneObject*> sources{&original};
    auto below = original.Descendants(true);
    sources.insert(sources.end(), below.begin(), below.end());
    // All anchors are made before anything is copied, so a component can refer to an object that
    // comes later in the tree and still be mapped to its copy.
    for (const SceneObject* o : sources) {
        plan.map[o->anchor_.get()] = std::make_shared<detail::Anchor>();
        for (auto& c : o->components_) plan.map[c->anchor_.get()] = std::make_shared<detail::Anchor>();
    }

    AwakeBatch batch(*this);
    // Declared after the batch and so destroyed before it: the plan is withdrawn by the time the
    // batch ends and the Awake calls run.
    RemapScope scope(&plan);
    Scene& scene = parent ? parent->gameObject().scene() : *active_;
    // Builds the copy of one object (not yet in the hierarchy), then its children.
    auto copyTree = [&](auto& self, const SceneObject& src, Transform* under, std::string name) -> SceneObject& {
        auto copy = std::unique_ptr<SceneObject>(new SceneObject(*this, scene, std::move(name)));
        copy->anchor_ = plan.map[src.anchor_.get()];
        // The planned anchor replaces the object's own before anything can take a reference to it,
        // so references mapped earlier arrive at this copy.
        copy->anchor_->target = copy.get();
        copy->tag_ = src.tag_;
        copy->layer_ = src.layer_;
        // Must be set before AdoptObject, which works out the activity of the placed object.
        copy->activeSelf_ = src.activeSelf_;
        copy->transform_.SetLocalPose(src.transform_.localPose());
        SceneObject& placed = AdoptObject(std::move(copy), scene, under);
        for (auto& c : src.components_) {
            if (c->dead_) continue;
            auto cc = c->type_->clone(*c);
            if (!cc) {
                Log::Warningf("{} on \"{}\" cannot be copied; the copy goes without it", c->typeName(), src.name_);
                continue;
            }
            placed.Attach(std::move(cc), c->type_);
        }
        // The lambda is handed to itself as an argument because it cannot name itself. The
        // children keep their names; only the root gets "(Clone)".
        for (auto& child : src.children_) self(self, *child, &placed.transform_, child->name_);
        return placed;
    };
    SceneObject& root = copyTree(copyTree, original, parent, original.name_ + "(Clone)");
    root.transform_.SetPositionAndRotation(position, rotation);
    return root;
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(const std::string& name, SceneBuilder builder) { SceneRegistry()[name] = std::move(builder); }
bool World::HasScene(const std::string& name) { return SceneRegistry().count(name) > 0; }
std::vector<std::string> World::RegisteredScenes() {
    // The registry is a std::map, so the names come out sorted.
    std::vector<std::string> names;
    for (auto& [name, builder] : SceneRegistry()) names.push_back(name);
    return names;
}

std::vector<Scene*> World::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s.get() != kept_) out.push_back(s.get());
    return out;
}

bool World::LoadScene(const std::string& name, LoadSceneMode mode) {
    if (!HasScene(name)) {
        Log::Errorf("Scene \"{}\" cannot be loaded: no scene of that name is registered", name);
        return false;
    }
    // Only queued: the scene is built by RunLoads at the end of a frame, when no hook of the old
    // scene is running. True means that the request was accepted.
    loads_.push_back({name, mode, nullptr, 0});
    return true;
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    if (!HasScene(name)) {
        Log::Errorf("Scene \"{}\" cannot be loaded: no scene of that name is registered", name);
        return nullptr;
    }
    loads_.push_back({name, mode, op, 0});
    return op;
}

Scene& World::LoadSceneNow(const std::string& name, LoadSceneMode mode) { return BuildScene(name, mode); }

void World::RunLoads() {
    constexpr int kAsyncLoadFrames = 3;  // a background load takes a few frames, like a real one
    std::vector<PendingLoad> pending;
    // A builder may ask for another load. It lands in the emptied loads_ and waits for the next
    // call.
    pending.swap(loads_);
    std::vector<PendingLoad> keep;
    for (auto& load : pending) {
        if (!load.operation) {
            BuildScene(load.name, load.mode);
            continue;
        }
        ++load.framesLoading;
        // Progress goes 0.3, 0.6, 0.9 over three calls and becomes 1 once the scene is built.
        // While allowSceneActivation is false it stays at 0.9, and the scene is built in the first
        // call after it is set.
        load.operation->progress = std::min(0.9f, 0.9f * load.framesLoading / kAsyncLoadFrames);
        if (load.framesLoading >= kAsyncLoadFrames && load.operation->allowSceneActivation) {
            BuildScene(load.name, load.mode);
            load.operation->progress = 1.0f;
            load.operation->isDone = true;
        } else {
            keep.push_back(std::move(load));
        }
    }
    // Loads still in progress go ahead of those requested meanwhile, so requests keep their order.
    loads_.insert(loads_.begin(), std::make_move_iterator(keep.begin()), std::make_move_iterator(keep.end()));
}

Scene& World::BuildScene(const std::string& name, LoadSceneMode mode) {
    auto it = SceneRegistry().find(name);
    if (it == SceneRegistry().end()) {
        Log::Errorf("Scene \"{}\" cannot be loaded: no scene of that name is registered", name);
        return *active_;
    }
    if (mode == LoadSceneMode::Single) {
        for (auto& scene : scenes_)
            if (scene.get() != kept_) UnloadScene(*scene);
        // Frees the destroyed objects before their scenes are erased, since each object holds a
        // raw pointer to its scene.
        CollectDead();
        std::erase_if(scenes_, [&](auto& s) { return s.get() != kept_; });
        fixedDeltaTime_ = kDefaultFixedDeltaTime;
    }
    auto scene = std::make_unique<Scene>(*this, name, nextSceneHandle_++);
    Scene& s = *scene;
    scenes_.push_back(std::move(scene));
    Scene* previousActive = active_;
    active_ = &s;  // what the builder creates goes into the new scene
    {
        // The inner braces end the batch before active_ may be switched back, so objects created
        // by an Awake also go into the new scene.
        AwakeBatch batch(*this);
        it->second(*this, s);
    }
    // The mode is tested first for a reason: after a Single load previousActive can point at a
    // scene that was just erased and must not be followed.
    if (mode == LoadSceneMode::Additive && previousActive && previousActive->loaded_) active_ = previousActive;
    return s;
}

void World::UnloadScene(Scene& scene) {
    scene.loaded_ = false;
    // Loops until the list is empty, since an OnDestroy may create new roots in the scene.
    // DestroyTree removes a living root from the list itself.
    while (!scene.roots_.empty()) {
        SceneObject* root = scene.roots_.back().get();
        if (root->alive()) DestroyTree(*root);
        else scene.roots_.pop_back();
    }
}

// ---------------------------------------------------------------- routines

RoutineHandle World::StartRoutine(Component* owner, Routine routine) {
    if (!routine.valid() || routine.done()) return {};
    auto task = std::make_unique<detail::RoutineTask>();
    // Callers get this number, not a pointer, so a handle to a routine that has ended matches
    // nothing.
    task->id = nextRoutineId_++;
    task->owner = owner ? owner->anchor_ : nullptr;
    task->root = std::move(routine);
    task->root.handle().promise().task = task.get();
    task->leaf = task->root.handle();
    detail::RoutineTask* raw = task.get();
    tasks_.push_back(std::move(task));
    // The task is held by pointer, so raw stays valid even if the routine starts others and tasks_
    // grows.
    ResumeTask(*raw);  // runs at once until its first wait
    return {raw->id};
}

void World::StopRoutine(RoutineHandle handle) {
    for (auto& t : tasks_)
        if (t->id == handle.id) t->stopped = true;
}

void World::StopRoutines(const Component& owner) {
    for (auto& t : tasks_)
        if (t->owner == owner.anchor_) t->stopped = true;
}

size_t World::runningRoutines() const {
    return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](auto& t) {
        // A routine whose owner is gone but which has not been swept yet does not count.
        return !t->stopped && !t->root.done() && (!t->owner || t->owner->target);
    }));
}

void World::ResumeTask(detail::RoutineTask& task) {
    // Cleared first, so a wait left from the last time cannot apply again; the body records a new
    // one when it suspends.
    task.wait = {};
    task.running = true;
    task.leaf.resume();
    task.running = false;
    // The leaf is what gets resumed, but only the end of the root ends the task. An error is read
    // from the root's promise and logged here, so it does not reach the frame loop.
    if (task.root.done()) {
        if (auto error = task.root.handle().promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                Log::Errorf("A routine failed: {}", e.what());
            } catch (...) {
                Log::Error("A routine failed");
            }
        }
        task.stopped = true;
        return;
    }
    ArmWait(task);
}

void World::ArmWait(detail::RoutineTask& task) {
    switch (task.wait.kind) {
        case detail::WaitKind::Scaled: task.deadline = time_ + task.wait.seconds; break;
        case detail::WaitKind::Realtime: task.deadline = realtime_ + task.wait.seconds; break;
        default: break;
    }
    // Even a wait of zero seconds lasts until the next frame, so a routine that loops on short
    // waits cannot hold up this one.
    task.readyFrame = frameCount_ + 1;
}

bool World::WaitIsOver(const detail::RoutineTask& task, bool endOfFrame) const {
    using detail::WaitKind;
    // Tested before readyFrame, so a routine started during an Update that waits for the end of
    // the frame resumes in that same frame.
    if (task.wait.kind == WaitKind::EndOfFrame) return endOfFrame;
    if (endOfFrame || frameCount_ < task.readyFrame) return false;
    switch (task.wait.kind) {
        case WaitKind::Scaled: return time_ + 1e-9 >= task.deadline;
        case WaitKind::Realtime: return realtime_ + 1e-9 >= task.deadline;
        // A wait with no condition, like one with no operation below, counts as over, so the
        // routine cannot hang on it.
        case WaitKind::Until: return !task.wait.until || task.wait.until();
        case WaitKind::Async: return !task.wait.operation || task.wait.operation->isDone;
        default: return true;
    }
}

void World::RunRoutines(bool endOfFrame) {
    // Routines started during this pass have already run up to their first wait and lie beyond n.
    for (size_t i = 0, n = tasks_.size(); i < n; ++i) {
        detail::RoutineTask* task = tasks_[i].get();
        if (task->stopped || task->running) continue;
        if (task->owner && !task->owner->target) {
            task->stopped = true;
            continue;
        }
        if (WaitIsOver(*task, endOfFrame)) ResumeTask(*task);
    }
    std::erase_if(tasks_, [](auto& t) { return t->stopped && !t->running; });
}

// ---------------------------------------------------------------- timers

void World::AddTimer(Component& owner, std::string method, float delay, float period) {
    // A negative period marks a timer that fires once.
    if (period == 0) period = -1;  // a zero period would fire forever within one frame
    timers_.push_back({owner.anchor_, &owner, std::move(method), time_ + std::max(0.0f, delay), period});
}

void World::CancelTimers(const Component& owner, std::optional<std::string_view> method) {
    // Only marks them, because a timer's own method may cancel it while RunTimers walks the list.
    for (auto& t : timers_)
        if (t.owner == owner.anchor_ && (!method || t.method == *method)) t.cancelled = true;
}

bool World::HasTimer(const Component& owner, std::optional<std::string_view> method) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
        return !t.cancelled && t.owner == owner.anchor_ && (!method || t.method == *method);
    });
}

void World::RunTimers() {
    constexpr int kMaxRounds = 8;  // catch-up after a long frame is bounded
    // Each round fires a timer at most once. One due at 1.0 with period 0.5 fires in three rounds
    // when time_ is 2.0, moving on to 1.5, 2.0 and 2.5. One with more than 8 calls to catch up
    // carries the rest into the next frame.
    for (int round = 0; round < kMaxRounds; ++round) {
        bool fired = false;
        for (size_t i = 0, n = timers_.size(); i < n; ++i) {
            if (timers_[i].cancelled || timers_[i].due > time_ + 1e-9) continue;
            if (!timers_[i].owner->target) {
                timers_[i].cancelled = true;
                continue;
            }
            // Copied out because the method may add timers, which can reallocate timers_ and make
            // a reference into it dangle.
            Component* c = timers_[i].component;
            std::string method = timers_[i].method;
            // Settled before the call, so the method can set a new timer of its own name without
            // this one still counting as pending.
            if (timers_[i].period < 0) timers_[i].cancelled = true;
            else timers_[i].due += timers_[i].period;
            fired = true;
            if (!c->object_->activeInHierarchy_) continue;
            CallStatus s = CallStatus::Called;
            Guarded(*c, method.c_str(), [&] { s = c->CallMethod(method); });
            // The name will not resolve next time either, so all timers of this component for that
            // method are dropped and the warning does not repeat each round.
            if (s != CallStatus::Called) {
                Log::Warningf("Timer {}.{} cannot be called: no such method without arguments", c->typeName(), method);
                for (auto& t : timers_)
                    if (t.component == c && t.method == method) t.cancelled = true;
            }
        }
        if (!fired) break;
    }
    std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
}

// ---------------------------------------------------------------- layers

namespace {
// One table for the whole process, filled on first use. Slots not named here stay empty until
// Define sets them.
std::array<std::string, 32>& LayerNames() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[8] = "IgnoreCollision";
        return n;
    }();
    return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    auto& names = LayerNames();
    // Slots without a name are skipped, so an undefined layer is never matched, and -1 says that
    // no layer has the name. If two share one, the lower number wins.
    for (int i = 0; i < 32; ++i)
        if (!names[static_cast<size_t>(i)].empty() && names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    // Checked before the cast, as a negative number would turn into a huge index.
    if (layer < 0 || layer >= 32) return "";
    return LayerNames()[static_cast<size_t>(layer)];
}

void Layers::Define(int layer, std::string name) {
    // A number outside 0 to 31 is ignored without a message, and an existing name is replaced.
    if (layer >= 0 && layer < 32) LayerNames()[static_cast<size_t>(layer)] = std::move(name);
}

}  // namespace tolvan
