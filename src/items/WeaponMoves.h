#pragma once

#include <optional>
#include <string>

#include "items/Move.h"

namespace engine {
class Random;
}

class WeaponCatalogue;
struct CategoryInfo;
struct WeaponInfo;

// The moves of the loaded weapon category and the animation names that both fighters play from
// them: which move strikes next, and how the struck fighter answers it. Reads the categories of
// `catalogue`, which outlives it, and reorders their moves as it picks them.
class WeaponMoves {
public:
    explicit WeaponMoves(WeaponCatalogue& catalogue) : catalogue_(catalogue) {}

    // Makes the category of `weapon` the loaded one; none for a null weapon or one without a
    // category.
    void activateCategory(const WeaponInfo* weapon);

    // The strike animation of a new blow: never the move of the blow before, as long as the
    // category has two moves or more. One move is always that move; none gives the idle.
    std::string getHitAnimationString(engine::Random& random);
    // The struck fighter's animation matching the latest strike, or a random one before the
    // first strike.
    std::string getGotHitAnimationString(engine::Random& random) const;
    // The struck animation of any move of the category, without touching the strike order.
    std::string getRandomGotHitString(engine::Random& random) const;
    // The loaded category's idle animation, "" if it has none.
    std::string getIdleAnimationString() const;

    // The loaded category, or null while there is none.
    const CategoryInfo* loadedCategoryInfo() const;
    // The move of the latest strike; none before the program's first strike.
    static const std::optional<Move>& lastHitAnimation() { return lastHit_; }

private:
    WeaponCatalogue& catalogue_;
    std::string loadedCategory_;  // "" while the selected weapon has no category
    // One for the whole run of the program: a fresh menu scene makes a new manager but does not
    // forget the move struck last.
    static std::optional<Move> lastHit_;
};
