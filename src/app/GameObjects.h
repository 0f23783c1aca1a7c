#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sidestrike {

// Every component of type T on the running scenes' objects, in hierarchy order (templates are
// not included: they belong to no running scene).
template <class T>
std::vector<T*> componentsOfRunningScenes(engine::World& world, bool includeInactive = true) {
    std::vector<T*> found;
    for (engine::Scene* scene : world.scenes()) {
        for (const auto& root : scene->roots) {
            for (T* c : root->getComponentsInChildren<T>(includeInactive))
                found.push_back(c);
        }
    }
    return found;
}

}  // namespace sidestrike
