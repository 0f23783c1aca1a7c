#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class SpriteRenderer;
}

// The parts of an enemy's figure that its outfit colours, in three groups; the Wardrobe of the
// fight picks the colours when the enemy is made.
// Its lists take recycled blocks, since every enemy brings one.
class Outfit : public engine::Component {
public:
    engine::RecycledVector<engine::Ref<engine::SpriteRenderer>> jacket;
    engine::RecycledVector<engine::Ref<engine::SpriteRenderer>> trousers;
    engine::RecycledVector<engine::Ref<engine::SpriteRenderer>> hood;

protected:
    void onCreate() override;
};
