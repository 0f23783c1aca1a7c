#pragma once

#include "events/GameState.h"
#include "platform/core/Signal.h"

// The game's signals that go up across its folders. The match raises them; the interface and the
// economy, which must not know the match, subscribe to what they need to hear.
struct GameEvents {
    GameEvents() = delete;

    // The game controller has entered the state given (also when it enters the one it is in).
    static engine::Signal<GameState> stateChanged;
};
