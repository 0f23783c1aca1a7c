/*
 * Registers a JSON loader for clips and one for controllers, both going through loadJsonResource
 * with the same Resources object.
 */
#include "platform/animation/AnimationKinds.h"

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/JsonFileContext.h"
#include "platform/resources/Resources.h"

namespace engine {

void registerAnimationKinds(Resources& resources) {
    // Each kind is tested on its own: one that is already registered keeps its loader, the other
    // is still added, and a repeated call changes nothing.
    if (!resources.hasKind<AnimationClip>()) {
        resources.registerKind<AnimationClip>(
            {".json"}, [&resources](const std::filesystem::path& file) {
                return loadJsonResource<AnimationClip>(file, resources);
            });
    }
    if (!resources.hasKind<AnimatorController>()) {
        resources.registerKind<AnimatorController>(
            {".controller.json"}, [&resources](const std::filesystem::path& file) {
                return loadJsonResource<AnimatorController>(file, resources);
            });
    }
}

}  // namespace engine
