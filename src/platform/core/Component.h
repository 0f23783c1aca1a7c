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

    GameObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    std::uint64_t bornFrame_ = 0;
    static constexpr std::size_t kUnlisted = static_cast<std::size_t>(-1);
    std::size_t listIndex_ = kUnlisted;  // place in the world's frame list
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool pendingDestroy_ = false;
    std::uint8_t hooks_ = hooks::kAll;
};

namespace detail {
// Named through a class derived from T, a hook is the one T's chain declared last: still
// Component's own means T leaves it alone. An override kept private cannot be named from here,
// so it counts as overridden.
template <class T>
struct HookProbe : T {
    static constexpr bool firstFrame = !requires {
        requires std::is_same_v<decltype(&HookProbe::onFirstFrame), void (Component::*)()>;
    };
    static constexpr bool frame = !requires {
        requires std::is_same_v<decltype(&HookProbe::onFrame), void (Component::*)()>;
    };
    static constexpr bool afterFrame = !requires {
        requires std::is_same_v<decltype(&HookProbe::onAfterFrame), void (Component::*)()>;
    };
};
}  // namespace detail

template <class T>
constexpr std::uint8_t overriddenHooks() {
    if constexpr (std::is_final_v<T>) {
        return hooks::kAll;  // nothing can derive from it to look
    } else {
        using P = detail::HookProbe<T>;
        return static_cast<std::uint8_t>((P::firstFrame ? hooks::kFirstFrame : 0) |
                                         (P::frame ? hooks::kFrame : 0) |
                                         (P::afterFrame ? hooks::kAfterFrame : 0));
    }
}

}  // namespace engine
