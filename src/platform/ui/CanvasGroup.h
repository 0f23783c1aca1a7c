#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {

class Button;
class KeyWheel;

// Fades and locks a part of the interface: its alpha multiplies the opacity of every widget on
// its object and under it (groups inside groups multiply), and buttons and scroll views there
// take no touches while it is not interactable. A disabled group does neither.
//
// A group that names a firstFocus is also a menu the keyboard and a gamepad reach: its buttons
// are what its canvas's focus moves between (see FocusNavigator), and firstFocus is the one
// focused whenever the menu comes up. A group without one (the panel shown during a fight)
// leaves the keys to the game. A menu that names a wheel hands it the sideways arrows.
class CanvasGroup : public Component {
public:
    float alpha = 1;  // 0 to 1
    bool interactable = true;
    Ref<Button> firstFocus;
    Ref<KeyWheel> wheel;

    void setAlpha(float a) { alpha = a; }
};

}  // namespace engine
