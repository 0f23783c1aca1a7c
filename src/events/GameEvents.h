#pragma once

#include <cstdint>

#include "events/GameState.h"
#include "platform/core/Signal.h"

// The game's signals that go up across its folders. The match raises them; the interface and the
// economy, which must not know the match, subscribe to what they need to hear.
struct GameEvents {
    GameEvents() = delete;

    // The game controller has entered the state given (also when it enters the one it is in).
    static engine::Signal<GameState> stateChanged;

    // An upgrade has been paid for and its new level saved.
    static engine::Signal<> upgradeBought;
    // A player asked for an upgrade the balance cannot pay.
    static engine::Signal<> upgradeRefused;
    // The day's reward has been credited, with the souls it paid.
    static engine::Signal<std::int64_t> dailyRewardCredited;
    // A finished run's score has beaten the best one saved before it.
    static engine::Signal<std::int32_t> newBestScore;
};
