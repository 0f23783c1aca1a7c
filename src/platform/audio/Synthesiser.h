#pragma once

#include "platform/audio/Pcm.h"
#include "platform/audio/SoundRecipe.h"

namespace engine {

// Renders a recipe to mono samples at the recipe's rate. The same recipe gives the same samples
// on every run: the noise comes from the recipe's seed, never from the clock.
Pcm synthesise(const SoundRecipe& recipe);

}  // namespace engine
