#pragma once

#include "platform/core/Signal.h"

namespace engine {
class GameObject;
}  // namespace engine

// What the worn weapon and hat do to the fight, announced for the match to carry out: the items
// know no fighter and no game controller.
struct ItemEvents {
    ItemEvents() = delete;

    // An item has come off the player: whoever runs the fight takes it, so that it stops
    // following the hand or the head and goes with the fight.
    static engine::Signal<engine::GameObject&> itemFell;
    // The hat has blocked a fatal blow: the player's shield opens and the block is counted.
    static engine::Signal<> hatBlocked;
    // The lightning of a block: every enemy of the fight dies by lightning, the right side's
    // first.
    static engine::Signal<> lightningOnEveryEnemy;
    // The berserk: the dash under way ends at its stopper without a miss, then lightning kills
    // every enemy on the side the player faces.
    static engine::Signal<> berserk;
};
