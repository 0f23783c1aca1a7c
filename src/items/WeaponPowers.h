#pragma once

#include <cstdint>

#include "items/PowerTable.h"
#include "platform/time/Sequence.h"

namespace engine {
class Component;
}

class WeaponCatalogue;

// The selected weapon's three powers, rolled after a kill, with their chances as PowerTable.h
// gives them: the soul drain doubles a kill's souls, the berserk sends lightning through the
// enemies the player faces, slowed time slows the game. Slowed time runs as a sequence of
// `owner`, so it ends when the owner goes; `owner` and `catalogue` outlive the powers.
class WeaponPowers {
public:
    WeaponPowers(engine::Component& owner, const WeaponCatalogue& catalogue)
        : owner_(owner), catalogue_(catalogue) {}

    // The chance of `power` now: the selected weapon's level of it and the worn hat's bonus.
    float powerChance(WeaponPower power) const;

    // The base souls of a kill: 2 to the power of the weapon's tier, doubled when the soul drain
    // fires. A kill by a blow (not `effectKill`) shows the drain's picture.
    std::int64_t drainSouls(bool effectKill);
    // 2 to the power of `tier`, cut to a whole number and held within 64 bits: the base souls of
    // a kill by a weapon of that tier. An odd authored tier (63 and up) is held at the largest
    // 64-bit figure rather than wrap.
    static std::int64_t tierSouls(float tier);
    // Berserk: lightning kills every enemy on the side the player faces, and the dash that
    // follows cannot miss. The enemies and the player are the fight's: ItemEvents::berserk.
    void checkBerserk();
    // Slowed time: the game runs at kSlowAmount for kSlowDuration of game time; a second slowing
    // starts the duration anew.
    void checkSlowTime();
    engine::Sequence timeSlow();
    // Stops slowed time where it stands, the time scale included.
    void endEffects();

private:
    engine::Component& owner_;
    const WeaponCatalogue& catalogue_;
};
