#pragma once
// A loaded scene: its root objects, in creation order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolvan {

class SceneObject;
class World;

class Scene {
public:
    Scene(World& world, std::string name, int handle) : world_(&world), name_(std::move(name)), handle_(handle) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    World& world() const { return *world_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<std::unique_ptr<SceneObject>>& rootObjects() const { return roots_; }

private:
    friend class World;
    friend class SceneObject;
    friend class Transform;
    World* world_;
    std::string name_;
    int handle_;
    bool loaded_ = true;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

// Builds a scene's objects and components; registered by scene name.
using SceneBuilder = std::function<void(World&, Scene&)>;
// Builds a template's object tree under the given root; registered by resource path.
using TemplateRecipe = std::function<void(SceneObject& root)>;

enum class LoadSceneMode { Single, Additive };

}  // namespace tolvan
