#include "events/GameEvents.h"

engine::Signal<GameState> GameEvents::stateChanged;
