#pragma once

#include "platform/core/Component.h"

// One entry of the shop wheel: which item of its catalogue it stands for.
class CarouselItem : public engine::Component {
public:
    int index = 0;  // the item's catalogue index
};
