#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Animator;
}

// The on/off switch of the options (sound, music, tutorial): it only shows a state, through
// the "on" and "off" clips of its animation controller.
class Toggler : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;

    void update(bool isOn);
};
