#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class CanvasGroup;
}

// One day's slot in the daily reward popup, authored per slot.
class DailyRewardButton : public engine::Component {
public:
    int day = 0;                                // the day number this slot stands for
    std::int64_t souls = 0;                     // paid on its day, by the first two slots only
    engine::Ref<engine::GameObject> glowImage;  // shown behind today's slot
    engine::Ref<engine::GameObject> claim;      // the mark of a slot still to be claimed
    engine::Ref<engine::GameObject> claimed;    // the mark of a claimed slot
    // Two spinning decorations, switched on for today's slot.
    engine::Ref<engine::Component> rotater;
    engine::Ref<engine::Component> rotater2;
    engine::Ref<engine::CanvasGroup> canvasGroup;

    // 2: today's slot (glow, full opacity, spinning); 1: claimed; anything else changes nothing.
    void setState(int state);
};
