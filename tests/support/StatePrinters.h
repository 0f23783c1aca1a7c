#pragma once

#include <ostream>

#include "events/GameState.h"
#include "match/FighterState.h"

// Failed expectations show the states by their texts, not as numbers.
inline void PrintTo(GameState s, std::ostream* os) {
    *os << name(s);
}
inline void PrintTo(PlayerState s, std::ostream* os) {
    *os << name(s);
}
inline void PrintTo(ActionCode c, std::ostream* os) {
    *os << name(c) << " (" << value(c) << ")";
}
