#pragma once

#include "platform/core/Handle.h"

namespace engine {

// The two ways a manager becomes its class's single `instance`. The instance is a handle, so a
// destroyed manager stops counting as registered without anyone clearing it.

// The first registered one stays while it lives; returns whether `self` is the instance.
template <class T>
bool claimFirstInstance(Ref<T>& instance, T* self) {
    if (!instance) instance = self;
    return instance.get() == self;
}

// The newest replaces the one before.
template <class T>
void claimNewestInstance(Ref<T>& instance, T* self) {
    instance = self;
}

}  // namespace engine
