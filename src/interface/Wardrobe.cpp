/*
 * Gives each dressed figure one outfit by drawing a single index and using it for the jacket,
 * trousers and hood colours. The index comes from a private stream seeded at creation, so the same
 * seed and the same order of dress() calls repeat the same outfits.
 */
#include "interface/Wardrobe.h"

#include <algorithm>
#include <span>

#include "interface/Outfit.h"
#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/render/SpriteRenderer.h"

engine::Ref<Wardrobe> Wardrobe::instance;

namespace {

const auto registration = engine::registerComponent<Wardrobe>("Wardrobe")
                              .field("jackets", &Wardrobe::jackets)
                              .field("trousers", &Wardrobe::trousers)
                              .field("hoods", &Wardrobe::hoods)
                              .field("seed", &Wardrobe::seed);

void paint(std::span<const engine::Ref<engine::SpriteRenderer>> parts,
           const std::vector<engine::Color>& colours, std::size_t i) {
    if (colours.empty()) return;
    // A list shorter than the jackets repeats its last colour: index 5 in a list of 3 gives colour
    // 2. The empty check above keeps size() - 1 from wrapping round.
    const engine::Color c = colours[std::min(i, colours.size() - 1)];
    for (const auto& part : parts) {
        if (engine::SpriteRenderer* r = part.get()) r->color = c;
    }
}

}  // namespace

void Wardrobe::onCreate() {
    engine::claimNewestInstance(instance, this);
    stream_.setSeed(static_cast<std::uint64_t>(seed));
}

void Wardrobe::onDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void Wardrobe::dress(Outfit& outfit) {
    // Returns before drawing, so the stream does not advance and lastOutfit() keeps its value.
    if (jackets.empty()) return;
    last_ = stream_.range(0, static_cast<int>(jackets.size()));
    const auto i = static_cast<std::size_t>(last_);
    paint(outfit.jacket, jackets, i);
    paint(outfit.trousers, trousers, i);
    paint(outfit.hood, hoods, i);
}
