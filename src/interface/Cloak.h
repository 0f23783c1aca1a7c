#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
class LineRenderer;
}  // namespace engine

// The fighter's cape: a chain of physical pieces, from the neck to the tip, joined by hinges
// and drawn as one line through them. The hinge of `anchor` carries a motor whose speed flips
// between two values every `pendulumDelay` seconds of game time, which keeps the cape swinging
// when the fighter stands still.
class Cloak : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> pieces;
    engine::Ref<engine::GameObject> anchor;
    float pendulumDelay = 1;
    float motorSpeed = 0;

protected:
    void onCreate() override;
    void onFrame() override;

private:
    engine::Ref<engine::LineRenderer> lr;
    double timer = 0;
};
