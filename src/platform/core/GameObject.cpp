/*
 * Implements the hierarchy and transform side of a scene object. Only local position, Euler angles
 * and scale are stored; world values are worked out on each call by recursing through the parents,
 * so they cannot go stale but cost more the deeper the object lies. Changes of activation, parent
 * or components are passed on to the World, while sibling order is edited directly in the list
 * that owns the object: the parent's children, or the scene's roots.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <optional>

#include "platform/core/Assert.h"
#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace engine {

GameObject::GameObject(World& world, Scene& scene, std::string objectName)
    : world_(&world), scene_(&scene), name(std::move(objectName)) {}

// The handles of a tree come back to the free list in the order they are freed, and the next
// objects made take them last freed first: so that they get the same ids with every C++ library,
// the tree goes in one fixed order, components then children, each list first to last. (A
// vector's own destructor may go either way: libc++ destroys last to first.)
GameObject::~GameObject() {
    for (auto& component : components_)
        component.reset();
    for (auto& child : children_)
        child.reset();
}

void GameObject::setActive(bool active) {
    // Setting the same value again does not notify the World. The flag is stored before the call,
    // so the World finds the new value on the object.
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->activationChanged(*this);
}

void GameObject::setParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    // A cycle would make every walk up the parents endless, this file's world transforms included.
    ENGINE_ASSERT(parent != this && (!parent || !parent->isDescendantOf(*this)),
                  "an object cannot become a child of itself or of its own descendant");
    // Read before reparent, because all three are computed through the current parent. With
    // `keepWorld` false they go unused, and the unchanged local values take effect under the new
    // parent.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    world_->reparent(*this, parent);
    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        // Undoes the new parent's scale axis by axis: a world scale of 6 under a parent scaled 2
        // becomes a local 3. Where the parent's scale is 0 no local value could restore it, so the
        // world value is stored as it is.
        const auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
}

std::size_t GameObject::siblingCount() const {
    return parent_ ? parent_->children_.size() : scene_->roots.size();
}

// A linear search of the owning list; -1 means the object is not in it.
int GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

void GameObject::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots;
    const int from = siblingIndex();
    // Out-of-range requests go to the nearest end: in a list of 4, 99 becomes 3 and -5 becomes 0.
    const int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from < 0 || from == to) return;
    auto self = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    // `to` is the final index, so it needs no adjusting after the erase: moving A to 2 in [A, B,
    // C, D] leaves [B, C, D], then gives [B, C, A, D]. `self` owns the object in between, which
    // keeps the erase from destroying it.
    list.insert(list.begin() + to, std::move(self));
}

GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts and "." stay on the same object, so "rig//./hand" equals "rig/hand" and an
        // empty path returns this object. ".." has no special meaning and is matched as a name.
        if (part.empty() || part == ".") continue;
        const GameObject* next = nullptr;
        for (const auto& c : at->children_) {
            // The first child of that name is taken for good; the search does not go back to try a
            // sibling of the same name.
            if (c->name == part) {
                next = c.get();
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<GameObject*>(at);
}

// Strict: an object is not its own descendant, which is why setParent tests for itself separately.
bool GameObject::isDescendantOf(const GameObject& ancestor) const {
    for (const GameObject* o = parent_; o; o = o->parent_) {
        if (o == &ancestor) return true;
    }
    return false;
}

Affine GameObject::localToWorld() const {
    const Affine local = localTransform();
    return parent_ ? parent_->localToWorld() * local : local;
}

Vec3 GameObject::position() const {
    // The object's own rotation and scale do not move its origin, so only the parent's matrix is
    // applied.
    return parent_ ? parent_->localToWorld().point(localPosition_) : localPosition_;
}

void GameObject::setPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->worldToLocal().point(p) : p;
}

Quat GameObject::rotation() const {
    return parent_ ? parent_->rotation() * localRotation() : localRotation();
}

void GameObject::setRotation(Quat q) {
    // World rotation is parent times local, so the parent's inverse goes on the left. The result
    // is stored as Euler angles, which may read back as different numbers for the same rotation.
    localEuler_ = (parent_ ? parent_->rotation().inverse() * q : q).toEuler();
}

// Multiplies scales axis by axis and ignores rotation, so it is only approximate below a rotated
// parent with uneven scale.
Vec3 GameObject::lossyScale() const {
    if (!parent_) return localScale_;
    const Vec3 p = parent_->lossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

Component& GameObject::addComponent(std::unique_ptr<Component> component) {
    // Taken before the move, which leaves `component` empty; the component itself stays at the
    // same address.
    Component& c = *component;
    // Only the base class is known here, so no hook set is passed; the overload below receives one
    // that addComponent<T> derives from the concrete type.
    world_->attach(*this, std::move(component), std::nullopt);
    return c;
}

Component& GameObject::addComponent(std::unique_ptr<Component> component, std::uint8_t hooks) {
    Component& c = *component;
    world_->attach(*this, std::move(component), hooks);
    return c;
}

}  // namespace engine
