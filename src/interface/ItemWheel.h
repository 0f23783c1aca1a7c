#pragma once

#include "platform/core/Component.h"

// The shop wheel as the interface sees it: the interface knows no items, so the wheel (in the
// items) answers for refilling itself with one catalogue or the other.
class ItemWheel : public engine::Component {
public:
    // Rebuilds every entry from the weapon catalogue, centred on the viewed weapon.
    virtual void showWeapons() = 0;
    // Rebuilds every entry from the hat catalogue, centred on the viewed hat.
    virtual void showHats() = 0;
};
