#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class SpriteRenderer;
}

// The parts of an enemy's figure that its outfit colours, in three groups; the Wardrobe of the
// fight picks the colours when the enemy is made.
class Outfit : public engine::Component {
public:
    std::vector<engine::Ref<engine::SpriteRenderer>> jacket;
    std::vector<engine::Ref<engine::SpriteRenderer>> trousers;
    std::vector<engine::Ref<engine::SpriteRenderer>> hood;

protected:
    void onCreate() override;
};
