#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/BlockRecycler.h"

namespace engine {

class GameObject;
class Component;

// Index plus generation of a live object or component. Generation 0 is the null handle.
struct HandleId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    friend bool operator==(HandleId, HandleId) = default;
    friend auto operator<=>(HandleId, HandleId) = default;
};

// Base of everything a Ref can point to. Registers itself in the handle table while it lives.
// Its blocks are recycled: objects and components come and go by the dozen with every enemy.
class Handled {
public:
    HandleId handleId() const { return id_; }
    static void* operator new(std::size_t size) { return BlockRecycler::take(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
        BlockRecycler::give(block, size);
    }

protected:
    Handled();
    ~Handled();
    Handled(const Handled&) = delete;
    Handled& operator=(const Handled&) = delete;

private:
    HandleId id_;
};

namespace detail {
// The process-wide table behind every Ref. One thread uses it; nothing locks.
class HandleTable {
public:
    static HandleId allocate(Handled* target);
    static void free(HandleId id);
    static Handled* get(HandleId id) {
        auto& s = slots();
        if (id.index == 0 || id.index >= s.size()) return nullptr;
        const Slot& slot = s[id.index];
        return slot.generation == id.generation ? slot.target : nullptr;
    }

private:
    struct Slot {
        Handled* target = nullptr;
        std::uint32_t generation = 1;
    };
    static std::vector<Slot>& slots();
    static std::vector<std::uint32_t>& freeList();
};
}  // namespace detail

// The type-erased part of every Ref, which copies of templates redirect.
class RefBase {
public:
    HandleId id() const { return id_; }
    void setId(HandleId id) { id_ = id; }

protected:
    HandleId id_;
};

// A weak handle to an object or component: it tests false once its target is destroyed (at the
// end of the frame of a deferred destroy, at once for an immediate one). Dereferencing a null
// or stale handle is a programming error.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: a null handle reads naturally as nullptr
    Ref(T* target) {        // NOLINT: taking a handle to a live target is always safe
        if (target) id_ = static_cast<const Handled*>(target)->handleId();
    }
    template <class U>
    requires std::is_base_of_v<T, U> Ref(
        const Ref<U>& other) {  // NOLINT: handles convert like the pointers they stand for
        id_ = other.id();
    }

    T* get() const {
        Handled* h = detail::HandleTable::get(id_);
        return h ? static_cast<T*>(h) : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const {
        T* p = get();
        ENGINE_ASSERT(p, "dereferencing a handle whose target is gone; test the handle first");
        return p;
    }
    T& operator*() const { return *operator->(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
};

// Narrows a handle to a component of a more derived type; null if the target is not one.
template <class T, class U>
Ref<T> refCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    std::size_t operator()(const engine::Ref<T>& r) const noexcept {
        return (static_cast<std::size_t>(r.id().generation) << 32) ^ r.id().index;
    }
};
