/*
 * Chooses the animation names of a blow and of its answer from the moves of one category, held by
 * name and looked up in the catalogue on each call. A strike reorders that category's moves in
 * place and keeps a copy of the one chosen, from which the matching answer is then read, so the
 * strike has to be asked for first. Without a category or moves, a strike and a random answer both
 * fall back to the idle name.
 */
#include "items/WeaponMoves.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "items/CategoryInfo.h"
#include "items/WeaponCatalogue.h"
#include "items/WeaponInfo.h"
#include "platform/time/Random.h"

std::optional<Move> WeaponMoves::lastHit_;

void WeaponMoves::activateCategory(const WeaponInfo* weapon) {
    loadedCategory_ = weapon && weapon->category ? *weapon->category : "";
}

std::string WeaponMoves::getHitAnimationString(engine::Random& random) {
    CategoryInfo* category = catalogue_.category(loadedCategory_);
    if (!category || category->moves.empty()) return getIdleAnimationString();
    std::vector<Move>& moves = category->moves;
    if (moves.size() > 1) {
        // Position 0 holds the move of the blow before, so drawing from the rest and swapping
        // the pick to the front never repeats a move.
        const int picked = random.range(1, static_cast<int>(moves.size()));
        // The upper bound is excluded: with moves a, b, c the pick is 1 or 2, and 2 leaves c, b,
        // a. On the first draw, too, the move that stands in front cannot come up.
        std::swap(moves[static_cast<std::size_t>(picked)], moves[0]);
    }
    // A copy, not a reference, because the next swap puts another move in this place.
    lastHit_ = moves[0];
    return moves[0].hitName;
}

std::string WeaponMoves::getGotHitAnimationString(engine::Random& random) const {
    if (!lastHit_) return getRandomGotHitString(random);
    return lastHit_->gotHitName;
}

std::string WeaponMoves::getRandomGotHitString(engine::Random& random) const {
    const CategoryInfo* category = loadedCategoryInfo();
    if (!category || category->moves.empty()) return getIdleAnimationString();
    // Position 0 takes part here, so three moves draw 0 to 2 and the same answer may come twice
    // running.
    const int picked = random.range(0, static_cast<int>(category->moves.size()));
    return category->moves[static_cast<std::size_t>(picked)].gotHitName;
}

std::string WeaponMoves::getIdleAnimationString() const {
    const CategoryInfo* category = loadedCategoryInfo();
    return category && category->idle ? *category->idle : std::string();
}

const CategoryInfo* WeaponMoves::loadedCategoryInfo() const {
    // This method being const does not make the referenced catalogue const, so the cast picks the
    // read-only lookup.
    return std::as_const(catalogue_).category(loadedCategory_);
}
