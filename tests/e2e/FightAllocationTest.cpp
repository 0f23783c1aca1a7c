#include <gtest/gtest.h>

// First: its replacement of operator new holds for everything below.
#include "support/CountingAllocator.h"

#include "interface/AudioManager.h"
#include "items/WeaponManager.h"
#include "match/CharacterController.h"
#include "match/NpcGenerator.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "support/LargestWave.h"

// Once a fight is under way its frames reuse what earlier frames grew: the physics step, the
// drawing order, animation events, the reach box's contacts and a dash's stopper all work in
// kept buffers.
TEST(FightFrames, ASteadyFrameOfTheLargestWaveWithThePlayerDashingAllocatesNothing) {
    auto prefs = engine::Prefs::inMemory();
    auto engine = benchsupport::largestWaveFight(*prefs);
    engine->setDrawing(true);  // drawing sorts too
    bool toTheRight = true;
    int dashes = 0;
    const auto frame = [&] {
        const bool standing = CharacterController::player->playerState() == PlayerState::Standing;
        benchsupport::dashAgain(toTheRight);
        if (standing) ++dashes;
        engine->step();
    };
    for (int i = 0; i < 60; ++i)
        frame();
    // Clips are made ready on their first play, and the weapon picks among its clips at random.
    for (int i = 0; i < 64; ++i) {
        AudioManager::instance->playSwingSound();
        AudioManager::instance->playHitSound();
        AudioManager::instance->holdHitSound();
        AudioManager::instance->strikeMissed();
    }
    // Each move's effect is worked out on its first dash and kept; a move the warm-up did not
    // happen to pick would otherwise be worked out while counted.
    WeaponManager& weapons = *WeaponManager::instance;
    for (const Move& move :
         weapons.categoryInfos()
             .at(weapons.weaponInfos().at(weapons.selectedWeapon()).category.value_or(""))
             .moves)
        weapons.effectFor(move);
    dashes = 0;
    const long before = testsupport::allocationCount();
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(testsupport::allocationCount() - before, 0);
    EXPECT_GE(dashes, 4) << "the player dashed both ways while counted";
    const CharacterController& p = *CharacterController::player;
    EXPECT_EQ(p.leftGenerator->npcs().size() + p.rightGenerator->npcs().size(), 14u)
        << "the whole wave walked in and none was killed";
}
