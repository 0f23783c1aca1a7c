#pragma once

#include <cstdint>

// The rating prompt's tuning values, kept here so that the economy can read them without the
// match; the match's Constants names the same values.
struct RatingConstants {
    RatingConstants() = delete;

    // The rating prompt opens when more than this many finished runs have been counted, and
    // rating the game credits this many souls.
    static constexpr std::int32_t rateUsAppearCount = 12;
    static constexpr std::int32_t rateUsReward = 1000;
};
