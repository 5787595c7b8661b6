/*
 * Turns new scene objects into coloured boxes and reduces a finished object tree to its visible
 * meshes. The Block overloads differ in where the object is created; Dress then gives it a place,
 * a mesh and a material made for that call, so recolouring one block leaves the others alone.
 */
#include "scenes/SceneKit.h"

#include <memory>
#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace tolvan::scenes {

namespace {
SceneObject& Dress(SceneObject& o, Vec3 position, Vec3 size, Color color, bool unlit) {
    o.transform().SetLocalPosition(position);
    o.AddComponent<MeshFilter>().sharedMesh = Mesh::Cube(size);
    auto material = std::make_shared<Material>(unlit ? "Unlit/Color" : "Standard");
    material->SetColor(color);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
    return o;
}
}  // namespace

SceneObject& Block(SceneObject& parent, const std::string& name, Vec3 position, Vec3 size, Color color, bool unlit) {
    return Dress(parent.CreateChild(name), position, size, color, unlit);
}

SceneObject& Block(World& world, Scene& scene, SceneObject* parent, const std::string& name, Vec3 position, Vec3 size,
                   Color color, bool unlit) {
    return Dress(parent ? parent->CreateChild(name) : world.CreateObject(name, scene), position, size, color, unlit);
}

void StripToLooks(World& world, SceneObject& root) {
    std::vector<SceneObject*> open{&root};
    while (!open.empty()) {
        SceneObject* o = open.back();
        open.pop_back();
        // Components are gathered first, so that the object's own list is not being walked while
        // DestroyImmediate takes entries out of it.
        std::vector<Component*> strip;
        for (const auto& c : o->components())
            if (!dynamic_cast<MeshFilter*>(c.get()) && !dynamic_cast<MeshRenderer*>(c.get())) strip.push_back(c.get());
        for (Component* c : strip) world.DestroyImmediate(*c);
        // Children are read after the strip and queued whatever their type or active state, so
        // hidden parts lose their scripts too.
        for (const auto& child : o->children()) open.push_back(child.get());
    }
}

}  // namespace tolvan::scenes
