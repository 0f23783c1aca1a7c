#include <gtest/gtest.h>

#include <string>

#include "e2e/GameSession.h"
#include "items/WeaponManager.h"
#include "match/GameManager.h"

namespace {

using e2e::Device;
using e2e::GameSession;

struct Strike {
    const char* weapon;
    engine::Key key;
    int side;
};

}  // namespace

// The strike effect plays where the strike is: in front of the player on the side of the dash,
// between its feet and its head, the thrust's streak and the sweep's bow turned toward the dash.
TEST(StrikeEffect, PlaysInFrontOfThePlayerAndFacesTheDash) {
    const Strike strikes[] = {{"Katana", engine::Key::Right, 1},
                              {"Katana", engine::Key::Left, -1},
                              {"Unarmed", engine::Key::Right, 1},
                              {"Unarmed", engine::Key::Left, -1}};
    for (const Strike& strike : strikes) {
        SCOPED_TRACE(std::string(strike.weapon) + (strike.side > 0 ? " right" : " left"));
        Device phone;
        GameSession s(phone);
        WeaponManager& weapons = *WeaponManager::instance;
        weapons.changeViewedWeapon(weapons.weaponInfos().at(strike.weapon).index);
        ASSERT_TRUE(s.startRun());
        // The side an enemy comes from is the side it walks toward: the right spawner's are -1.
        ASSERT_TRUE(s.until([&] { return s.nearest(-strike.side) < 20; }));
        s.input().queueKey(strike.key);
        // Looked at when the blow lands: the effect follows the swing until then.
        ASSERT_TRUE(s.until([&] { return s.game().minionsKilled > 0; }, 120));
        ASSERT_TRUE(weapons.playingEffect().has_value());
        const bool thrust = *weapons.playingEffect() == 0;
        const engine::GameObject* effect = s.world().find(thrust ? "ThrustEffect" : "SweepEffect");
        ASSERT_TRUE(effect);
        const CharacterController& player = *s.player();
        const engine::Vec3 feet = player.gameObject().position();
        const engine::Vec3 at = effect->position();
        EXPECT_GT((at.x - feet.x) * static_cast<float>(strike.side), 1.0f);
        EXPECT_GT(at.y, feet.y);
        EXPECT_LT(at.y, player.head.get()->position().y);
        // The streak runs along the picture's x; the arc bows toward the picture's top.
        const engine::Vec3 facing =
            effect->rotation().rotate(thrust ? engine::Vec3{1, 0, 0} : engine::Vec3{0, 1, 0});
        EXPECT_GT(facing.x * static_cast<float>(strike.side), 0.0f)
            << (thrust ? "thrust" : "sweep");
    }
}
