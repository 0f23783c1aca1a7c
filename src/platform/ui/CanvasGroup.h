#pragma once

#include "platform/core/Component.h"

namespace engine {

// Fades and locks a part of the interface: its alpha multiplies the opacity of every widget on
// its object and under it (groups inside groups multiply), and buttons and scroll views there
// take no touches while it is not interactable. A disabled group does neither.
class CanvasGroup : public Component {
public:
    float alpha = 1;  // 0 to 1
    bool interactable = true;

    void setAlpha(float a) { alpha = a; }
};

}  // namespace engine
