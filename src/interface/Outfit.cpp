/*
 * Passes itself to the current Wardrobe on creation, so its renderer groups are dressed at once;
 * with no Wardrobe present they stay as they were set up.
 */
#include "interface/Outfit.h"

#include "interface/Wardrobe.h"
#include "platform/core/Reflection.h"
#include "platform/render/SpriteRenderer.h"

namespace {

const auto registration = engine::registerComponent<Outfit>("Outfit")
                              .field("jacket", &Outfit::jacket)
                              .field("trousers", &Outfit::trousers)
                              .field("hood", &Outfit::hood);

}  // namespace

void Outfit::onCreate() {
    if (Wardrobe* wardrobe = Wardrobe::instance.get()) wardrobe->dress(*this);
}
