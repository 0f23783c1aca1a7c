#pragma once

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace engine {

// Whether `component` is a `wanted`, by its registered type or one of that type's bases.
inline bool isComponentOf(const Component& component, const ComponentType& wanted) {
    for (const ComponentType* t = component.type(); t; t = t->baseType()) {
        if (t == &wanted) return true;
    }
    return false;
}

}  // namespace engine
