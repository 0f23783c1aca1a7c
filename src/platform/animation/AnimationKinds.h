#pragma once

namespace engine {

class Resources;

// Teaches `resources` the animation resource kinds, if it does not know them yet: clips
// (AnimationClip, "<path>.json") and controllers (AnimatorController, "<path>.controller.json").
// The loaders keep a reference to `resources`, which holds them.
void registerAnimationKinds(Resources& resources);

}  // namespace engine
