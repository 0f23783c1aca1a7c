#pragma once

#include "platform/ui/KeyWheel.h"

// The shop wheel as the interface sees it: the interface knows no items, so the wheel (in the
// items) answers for refilling itself with one catalogue or the other. The shop's menu hands it
// the sideways arrows.
class ItemWheel : public engine::KeyWheel {
public:
    // Rebuilds every entry from the weapon catalogue, centred on the viewed weapon.
    virtual void showWeapons() = 0;
    // Rebuilds every entry from the hat catalogue, centred on the viewed hat.
    virtual void showHats() = 0;
};
