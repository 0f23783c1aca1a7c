#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace engine {

class Component;
class World;
struct Scene;
// The per-frame hooks component type T overrides (Component.h).
template <class T>
constexpr std::uint8_t overriddenHooks();

// A scene object: a name, a tag, an active flag, a place in the hierarchy, a transform and its
// components. It is owned by its parent (a root by its scene) and lives until destroyed through
// the World; keep a Ref<GameObject>, not a pointer, across frames.
//
// The transform is a local position, a rotation as Euler angles in degrees applied z, then x,
// then y (so a half turn about y mirrors a figure), and a scale, all relative to the parent.
class GameObject : public Handled {
public:
    World& world() const { return *world_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    // Destroy() has been called: the object goes at the end of the frame, and finds skip it.
    bool pendingDestroy() const { return pendingDestroy_; }

    GameObject* parent() const { return parent_; }
    // Keeps the world position, rotation and scale unless `keepWorld` is false.
    void setParent(GameObject* parent, bool keepWorld = true);
    std::size_t childCount() const { return children_.size(); }
    GameObject& child(std::size_t i) const { return *children_[i]; }
    // Sibling order is drawing order in the interface: first behind, last on top.
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling() { setSiblingIndex(static_cast<int>(siblingCount()) - 1); }
    // A descendant by a path of names ("rig/hand"), inactive ones included.
    GameObject* findChild(std::string_view path) const;
    bool isDescendantOf(const GameObject& ancestor) const;

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Vec3 localEulerAngles() const { return localEuler_; }
    void setLocalEulerAngles(Vec3 degrees) { localEuler_ = degrees; }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Quat localRotation() const { return Quat::euler(localEuler_); }

    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    Vec3 eulerAngles() const { return rotation().toEuler(); }
    void setRotation(Quat q);
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
    Vec3 lossyScale() const;

    Affine localToWorld() const;
    // Its own part of localToWorld: the parent's times this is the whole.
    Affine localTransform() const {
        return Affine::trs(localPosition_, localRotation(), localScale_);
    }
    Affine worldToLocal() const { return localToWorld().inverse(); }
    Vec3 transformPoint(Vec3 local) const { return localToWorld().point(local); }
    Vec3 inverseTransformPoint(Vec3 world) const { return worldToLocal().point(world); }
    Vec3 transformDirection(Vec3 local) const { return rotation().rotate(local); }
    Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse().rotate(world); }

    // Components, in the order they were added.
    std::size_t componentCount() const { return components_.size(); }
    Component& component(std::size_t i) const { return *components_[i]; }
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    // This object first, then up the parents.
    template <class T>
    T* getComponentInParent() const;
    // This object first, then its descendants depth first; inactive ones only if asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

    // Adds a component; its created and enabled hooks run at once if the object is active.
    template <class T>
    T& addComponent();
    Component& addComponent(std::unique_ptr<Component> component);

    GameObject(World& world, Scene& scene, std::string objectName);
    ~GameObject();

private:
    friend class World;
    // `hooks` are the per-frame hooks the component's type overrides.
    Component& addComponent(std::unique_ptr<Component> component, std::uint8_t hooks);
    std::size_t siblingCount() const;
    template <class T, class F>
    bool visit(F&& f, bool includeInactive) const;

    // What the frame reads for every component comes first, so that it shares a cache line.
    World* world_;
    Scene* scene_;
    GameObject* parent_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool pendingDestroy_ = false;
    Vec3 localPosition_{0, 0, 0};
    Vec3 localEuler_{0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    RecycledVector<std::unique_ptr<GameObject>> children_;
    RecycledVector<std::unique_ptr<Component>> components_;

public:
    std::string name;
    std::string tag;
};

template <class T>
T* GameObject::getComponent() const {
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (T* t = o->getComponent<T>()) return t;
    }
    return nullptr;
}

template <class T, class F>
bool GameObject::visit(F&& f, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return false;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && f(t)) return true;
    }
    for (const auto& child : children_) {
        if (child->visit<T>(f, includeInactive)) return true;
    }
    return false;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    visit<T>(
        [&](T* t) {
            found = t;
            return true;
        },
        includeInactive);
    return found;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    visit<T>(
        [&](T* t) {
            out.push_back(t);
            return false;
        },
        includeInactive);
    return out;
}

template <class T>
T& GameObject::addComponent() {
    return static_cast<T&>(addComponent(std::make_unique<T>(), overriddenHooks<T>()));
}

}  // namespace engine
