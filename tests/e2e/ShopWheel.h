#pragma once

#include <cmath>

#include "e2e/GameSession.h"
#include "items/Carousel.h"

namespace e2e {

// The shop wheel of a launch.
inline Carousel& wheel(GameSession& s) {
    return *dynamic_cast<Carousel*>(s.ui().carousel.get());
}

// The wheel's content stands where its centred slot rests.
inline bool atRest(GameSession& s) {
    Carousel& w = wheel(s);
    return std::abs(w.contentPosition() - w.origin() -
                    w.spacing() * static_cast<float>(w.currentIndex)) < 0.01f;
}

}  // namespace e2e
