#pragma once

#include <optional>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsMaterial2D.h"

namespace engine {
class BoxCollider2D;
class GameObject;
}  // namespace engine

// The fight the weapon and the hat are worn in, as the item managers see it. The items know no
// fighter and no game controller: the match answers for them, and the managers' operations that
// act in a fight are handed one of these. An answer holds only for the call it is asked in.
class ItemFight {
public:
    // +1 when the player faces right, -1 when it faces left: an item thrown off flies the other
    // way.
    virtual int playerSide() const = 0;
    // The player's reach box, which the weapon's reach sizes; null when there is none.
    virtual engine::BoxCollider2D* reachBox() const = 0;
    // The surface of a fallen weapon or hat, so that it bounces as it lands.
    virtual std::optional<engine::PhysicsMaterial2D> fallenItemMaterial() const = 0;
    // Takes an item that has come off the player, so that it stops following the hand or the
    // head and goes with the fight.
    virtual void takeFallenItem(engine::GameObject& item) = 0;
    // The fight's part of a hat's block: the player's shield opens and the block is counted.
    virtual void hatBlocked() = 0;
    // The lightning of a block: every enemy of the fight dies by lightning.
    virtual void lightningOnEveryEnemy() = 0;

    // Where the player stands, and the rotation of the rig part that follows the swing (Euler
    // angles, degrees); none without a player. The strike effects are placed by them.
    virtual std::optional<engine::Vec3> playerPosition() const { return std::nullopt; }
    virtual std::optional<engine::Vec3> swingEulerAngles() const { return std::nullopt; }
    // Where that rig part is in the world (the striking arm's shoulder); none without a player.
    virtual std::optional<engine::Vec3> swingPosition() const { return std::nullopt; }
    // The berserk: the dash under way ends at its stopper without a miss, and lightning kills
    // every enemy on the side the player faces.
    virtual void sparePlayerNextMiss() {}
    virtual void lightningOnFacingEnemies() {}

protected:
    ItemFight() = default;
    ~ItemFight() = default;
    ItemFight(const ItemFight&) = default;
    ItemFight& operator=(const ItemFight&) = default;
};
