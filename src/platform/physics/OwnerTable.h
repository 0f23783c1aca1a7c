#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Handle.h"

namespace engine::physics {

// What Box2D's user data holds for us: a small key into this table of handles, never a pointer,
// so a fixture or joint whose component is gone resolves to nothing instead of to freed memory.
// Key 0 is never handed out, which is the user data Box2D starts with.
template <class T>
class OwnerTable {
public:
    std::uintptr_t add(T& owner) {
        std::uintptr_t key;
        if (!free_.empty()) {
            key = free_.back();
            free_.pop_back();
        } else {
            slots_.emplace_back();
            key = slots_.size();
        }
        slots_[key - 1] = Ref<T>(&owner);
        return key;
    }

    void remove(std::uintptr_t key) {
        if (key == 0 || key > slots_.size() || !slots_[key - 1].id().generation) return;
        slots_[key - 1] = nullptr;
        free_.push_back(key);
    }

    // Null for key 0, for a removed key, and once the owner is gone.
    Ref<T> find(std::uintptr_t key) const {
        if (key == 0 || key > slots_.size()) return nullptr;
        return slots_[key - 1];
    }

private:
    std::vector<Ref<T>> slots_;
    std::vector<std::uintptr_t> free_;
};

}  // namespace engine::physics
