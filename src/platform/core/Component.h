#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Argument.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/time/Sequence.h"

namespace engine {

struct ComponentType;
namespace detail {
struct HookProbe;
}

// The per-frame hooks a component type overrides. The frame visits a component only in the
// phases of the hooks it overrides, so a crowd that only moves costs one pass, not three.
namespace hooks {
constexpr std::uint8_t kFirstFrame = 1, kFrame = 2, kAfterFrame = 4, kAll = 7;
}

// A piece of behaviour attached to a scene object. The World calls the hooks below at fixed
// moments; a subclass overrides the ones it needs. Hooks of an object that is not active in the
// hierarchy, or of a component that is not enabled, do not run (created and destroyed excepted:
// they follow the object's life).
//
// Order within one frame: trigger contacts, first-frame hooks, every-frame hooks, timed
// sequences and delayed calls, animation, after-frame hooks.
class Component : public Handled {
public:
    Component() = default;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *object_; }
    World& world() const { return object_->world(); }
    const ComponentType* type() const { return type_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

    template <class T>
    T* getComponent() const {
        return object_->getComponent<T>();
    }
    template <class T>
    T* getComponentInParent() const {
        return object_->getComponentInParent<T>();
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        return object_->getComponentInChildren<T>(includeInactive);
    }

    // Starts a timed sequence under `name`; its first step runs before this returns. Sequences
    // end when this component or its object is destroyed or its object is deactivated.
    void startSequence(std::string name, Sequence sequence);
    void stopSequence(std::string_view name);
    void stopAllSequences();
    bool isSequenceRunning(std::string_view name) const;

    // Calls the registered operation `operation` after `delay` seconds of game time. Cancelled
    // only when this component is destroyed (or by cancelInvoke), not by deactivation.
    void invoke(std::string operation, double delay, Argument argument = {});
    void cancelInvoke(std::string_view operation = {});
    bool isInvoking(std::string_view operation) const;

protected:
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onFirstFrame() {}
    virtual void onFrame() {}
    virtual void onAfterFrame() {}
    // A collider meets, or is met by, a trigger: `other` is the other collider (a component of
    // the physics layer). Reported once when the contact begins.
    virtual void onTriggerEnter(Component& other) { (void)other; }
    virtual void onDestroy() {}

private:
    friend class World;
    friend class GameObject;
    friend struct detail::HookProbe;

    GameObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    std::uint64_t bornFrame_ = 0;
    static constexpr std::uint32_t kUnlisted = static_cast<std::uint32_t>(-1);
    // Places in the world's every-frame and after-frame lists.
    std::uint32_t frameSlot_ = kUnlisted;
    std::uint32_t afterSlot_ = kUnlisted;
    // Hooks of this component now running (they nest: a hook may disable its own component).
    // While it is above zero the component may not be destroyed at once.
    std::uint32_t hookDepth_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool pendingDestroy_ = false;
    std::uint8_t hooks_ = hooks::kAll;
};

namespace detail {
// Component's friend, so that it may name the base's protected hooks: `&T::onFrame` names
// Component's own hook (type void (Component::*)()) when T's chain leaves it alone, and T's or a
// base's override otherwise. An override that cannot be named from here (kept protected or
// private) fails the lookup, and counts as overridden too. No derivation is needed, so final
// types are seen as they are.
struct HookProbe {
    template <class T>
    static constexpr std::uint8_t of() {
        const bool firstFrame = !requires {
            requires std::is_same_v<decltype(&T::onFirstFrame), void (Component::*)()>;
        };
        const bool frame = !requires {
            requires std::is_same_v<decltype(&T::onFrame), void (Component::*)()>;
        };
        const bool afterFrame = !requires {
            requires std::is_same_v<decltype(&T::onAfterFrame), void (Component::*)()>;
        };
        return static_cast<std::uint8_t>((firstFrame ? hooks::kFirstFrame : 0) |
                                         (frame ? hooks::kFrame : 0) |
                                         (afterFrame ? hooks::kAfterFrame : 0));
    }
};
}  // namespace detail

template <class T>
constexpr std::uint8_t overriddenHooks() {
    static_assert(std::is_base_of_v<Component, T>);
    return detail::HookProbe::of<T>();
}

}  // namespace engine
