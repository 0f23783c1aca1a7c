#pragma once

#include <string>

// One strike of a weapon category: the animation state the striking fighter plays and the
// matching state of the fighter it strikes. Both are states of the fighters' animation
// controller.
struct Move {
    std::string hitName;
    std::string gotHitName;
};
