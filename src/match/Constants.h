#pragma once

#include <cstdint>

#include "economy/RatingConstants.h"
#include "platform/core/Math.h"

// The fixed tuning values that more than one part of the game reads. Nothing writes them.
struct Constants {
    Constants() = delete;

    // The run difficulty at the start of every run, and the most it grows to with kills.
    static constexpr float endlessStartingDifficulty = 3.0f;
    static constexpr float endlessMaxDifficulty = 6.0f;

    // The rating prompt opens when more than this many finished runs have been counted, and
    // rating the game credits this many souls.
    static constexpr std::int32_t rateUsAppearCount = RatingConstants::rateUsAppearCount;
    static constexpr std::int32_t rateUsReward = RatingConstants::rateUsReward;

    // The camera flash of a missed strike: opaque red, at this flash speed.
    static constexpr engine::Color missedColor{1, 0, 0, 1};
    static constexpr float missedFlashSpeed = 3.0f;

    // The souls of a kill are its weapon's base souls times this: the worn cape triples them,
    // and the result is doubled.
    static constexpr std::int64_t killSoulsFactor = 6;
};
