#pragma once

#include "platform/core/Component.h"

// Spins its object about z at a steady rate, or (limited) swings it back and forth between two
// angles: the reward slots' glows and other decorations.
class Rotate : public engine::Component {
public:
    float speed = 1;  // turn rate factor: 10 degrees per second of game time at 1
    int side = 1;     // 1 turns counter-clockwise, -1 clockwise
    bool limited = false;
    float maxAngle = 0;    // upper turning point, degrees in [0, 180]
    float minAngle = 360;  // lower turning point, degrees in [180, 360]: 330 is -30

protected:
    void onFrame() override;
};
