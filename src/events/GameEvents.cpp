/*
 * Defines the game-wide signals once, so that raisers and subscribers share the same objects.
 */
#include "events/GameEvents.h"

engine::Signal<GameState> GameEvents::stateChanged;
engine::Signal<> GameEvents::upgradeBought;
engine::Signal<> GameEvents::upgradeRefused;
engine::Signal<std::int64_t> GameEvents::dailyRewardCredited;
engine::Signal<std::int32_t> GameEvents::newBestScore;
