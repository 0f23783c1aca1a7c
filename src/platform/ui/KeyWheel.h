#pragma once

#include "platform/core/Component.h"

namespace engine {

class Button;

// A row of entries that a menu's Left and Right step through, one entry a key (a shop wheel):
// while the menu that names it (CanvasGroup::wheel) is the live one, the sideways arrows go to
// the wheel rather than move the focus, and the wheel's centred entry is one of the buttons the
// focus reaches. Up, Down and Tab move among the menu's buttons as ever.
class KeyWheel : public Component {
public:
    // One entry toward `side` (-1 left, 1 right) on the screen; nothing past either end.
    virtual void step(int side) = 0;
    // The button that stands for the wheel in its menu's focus, the centred entry's; null
    // while there is none.
    virtual Button* focusButton() const = 0;
};

}  // namespace engine
