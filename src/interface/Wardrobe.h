#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/time/Random.h"

class Outfit;

// The enemies' outfits of a fight, and the random stream that picks one for each enemy. The
// stream is its own, never the game's: how an enemy looks must not change what the seeded game
// does. Outfit i is jackets[i], trousers[i] and hoods[i]; the fight scene's one Wardrobe is the
// `instance` (the newest replaces the one before).
class Wardrobe : public engine::Component {
public:
    static engine::Ref<Wardrobe> instance;

    std::vector<engine::Color> jackets;
    std::vector<engine::Color> trousers;
    std::vector<engine::Color> hoods;
    // Each fight starts the stream again from here, so the same run shows the same crowd.
    int seed = 1;

    // Paints `outfit`'s figure in the next outfit of the stream; no outfits, no change.
    void dress(Outfit& outfit);
    // The outfit dress() gave last, -1 before the first.
    int lastOutfit() const { return last_; }

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    engine::Random stream_;
    int last_ = -1;
};
