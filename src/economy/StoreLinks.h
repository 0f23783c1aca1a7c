#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
}

// p(x, L): rises from 0 to L as x goes from 0 to L, falls back to 0 by 2L, and repeats.
float pingPong(float x, float length);

// The companion game's button: pulses its own object's scale and opens the game's market page.
class PingPong : public engine::Component {
public:
    std::string packageId;  // the companion game's package in the app market

    void GoStorePage();

protected:
    void onFrame() override;
};

// The cross-promotion button: pulses its icon and opens the promoted game's market page.
class TarnixLink : public engine::Component {
public:
    engine::Ref<engine::GameObject> icon;  // the image that pulses
    std::string packageId;                 // the promoted game's package in the app market

    void OnClick();

protected:
    void onFrame() override;
};
