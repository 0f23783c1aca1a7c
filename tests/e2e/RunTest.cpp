/*
 * Plays whole runs of the real game through a GameSession and checks what each leads to: kills,
 * misses, deaths, pauses, hat blocks and what is saved. A test queues keys, taps or app events,
 * steps frames until a condition holds or a frame limit runs out, then reads the game's managers
 * directly. The Device stands for the phone's storage, so a second session on the same Device
 * finds what an earlier one saved. Tests that need a certain hat or weapon therefore write the
 * choice in a short setup session, which must be closed before the real one opens.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "e2e/GameSession.h"
#include "economy/StatManager.h"
#include "interface/FloatingText.h"
#include "items/HatManager.h"
#include "items/WeaponManager.h"
#include "match/PlayerFight.h"
#include "platform/animation/Animator.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Label.h"

namespace {

using e2e::Device;
using e2e::GameSession;

// What a dash can reach with the fist: the dash itself and most of the reach box.
constexpr float kStrikeDistance = 24;

// The texts slot 0 has shown, oldest first.
std::vector<std::string> slotTexts(GameSession& s, int slot = 0) {
    // A slot without a text object gives an empty list, while a slot number out of range throws.
    // Callers that take back() rely on the slot having shown something.
    const FloatingText* f = s.ui().floatingText.at(static_cast<std::size_t>(slot)).get();
    return f ? std::vector<std::string>(f->recentTexts.begin(), f->recentTexts.end())
             : std::vector<std::string>{};
}

TEST(Run, FromTheMenuToTheFirstKill) {
    Device phone;
    GameSession s(phone);
    EXPECT_EQ(s.game().state(), GameState::UI);
    ASSERT_TRUE(s.startRun());
    EXPECT_EQ(s.screen(), "GameScreen");
    EXPECT_FLOAT_EQ(s.game().difficulty, 3.0f);
    ASSERT_TRUE(s.game().mainObject);
    EXPECT_EQ(s.game().mainObject->tag, "GameMode");

    ASSERT_TRUE(
        s.until([&] { return s.nearest(-1) < kStrikeDistance || s.nearest(1) < kStrikeDistance; }));
    // The signs are opposite: enemies(-1) and nearest(-1) mean those on the right, who walk left,
    // while the player's own side is -1 when striking left. An enemy at 10 on side -1 and one at
    // 30 on side 1 therefore calls for the Right key.
    s.input().queueKey(s.nearest(-1) < s.nearest(1) ? engine::Key::Right : engine::Key::Left);
    ASSERT_TRUE(s.until([&] { return s.game().minionsKilled == 1; }, 60));
    EXPECT_EQ(s.game().soulsCollected, 6);
    EXPECT_EQ(s.game().currentScore, 1);
    EXPECT_FLOAT_EQ(s.game().difficulty, 3.0225f);
    EXPECT_EQ(EconomyManager::instance->souls, 6);
    EXPECT_EQ(slotTexts(s).back(), "+6 SOULS");
    EXPECT_EQ(s.player()->playerState(), PlayerState::RecoveringAfterHit);
}

TEST(Run, LoadingAgainDuringARunStartsAFreshOne) {
    Device phone;
    GameSession s(phone);
    ASSERT_TRUE(s.startRun());
    // Kept only to compare addresses; the object behind it is destroyed by the reload, so it must
    // not be dereferenced afterwards.
    const engine::GameObject* firstFight = s.game().mainObject.get();
    s.game().loadGame();
    EXPECT_EQ(s.game().state(), GameState::Loading);
    s.game().loadGame();  // ignored while loading
    ASSERT_TRUE(s.until([&] { return s.game().state() == GameState::Playing; }, 120));
    EXPECT_NE(s.game().mainObject.get(), firstFight);
    EXPECT_EQ(s.world().findAllWithTag("GameMode").size(), 1u) << "the old fight went first";
}

TEST(Run, AMissStaggersForTheHatsRecoveryTime) {
    struct Case {
        int recoveryLevel;
        double seconds;
    };
    // Three levels of recovery take a quarter of a second off the stagger, from 0.75 to 0.5.
    for (const Case c : {Case{0, 0.75}, Case{3, 0.5}}) {
        Device phone;
        {
            // The inner scope ends this session before the next one opens on the same phone, so
            // the hat and its level are already stored when the game starts.
            GameSession setup(phone);
            setup.prefs->setString("selectedHat", "Cap");
            setup.prefs->setInt("Cap_upgrade1", c.recoveryLevel);
        }
        GameSession s(phone);
        ASSERT_TRUE(s.startRun());
        // Sent at once, without waiting for an enemy to come within reach, so that the dash hits
        // nobody.
        s.input().queueKey(engine::Key::Right);
        ASSERT_TRUE(s.until(
            [&] { return s.player()->playerState() == PlayerState::RecoveringAfterMiss; }, 60));
        const double missedAt = s.world().clock().time();
        EXPECT_EQ(slotTexts(s).back(), "MISSED!");
        s.input().queueKey(engine::Key::Left);  // dropped: no request while staggering
        ASSERT_TRUE(
            s.until([&] { return s.player()->playerState() == PlayerState::Standing; }, 120));
        // The state is only seen at frame ends, so the measured time may be off by about a frame;
        // the tolerance is one and a half frames at 60 a second, 0.025 s.
        EXPECT_NEAR(s.world().clock().time() - missedAt, c.seconds, 1.5 / 60) << c.recoveryLevel;
        EXPECT_TRUE(s.player()->actionQueue.empty());
    }
}

TEST(Run, TheRunEndsThreeSecondsOfGameTimeAfterTheBlowLands) {
    Device phone;
    GameSession s(phone);
    ASSERT_TRUE(s.startRun());
    CharacterController* attacker = nullptr;
    // The player never strikes, so some enemy must get through. The condition stores who it was,
    // and the checks below run in the very frame the blow is first seen.
    ASSERT_TRUE(s.until([&] {
        for (int side : {1, -1}) {
            for (CharacterController* e : s.enemies(side)) {
                if (e->state() == ActionCode::BlowLanded) attacker = e;
            }
        }
        return attacker != nullptr;
    }));
    const double landed = s.world().clock().time();
    EXPECT_EQ(s.player()->playerState(), PlayerState::Dying);
    EXPECT_EQ(s.game().state(), GameState::Playing) << "the death itself does not end the run";
    for (int side : {1, -1}) {
        for (CharacterController* e : s.enemies(side))
            EXPECT_EQ(e, attacker) << "every other enemy was sent to die";
    }
    ASSERT_TRUE(s.until([&] { return s.game().state() == GameState::UI; }, 400));
    EXPECT_NEAR(s.world().clock().time() - landed, 3.0, 1.5 / 60);
    // The state turns to UI before the game over screen is the current one, so the screen needs a
    // wait of its own.
    EXPECT_TRUE(s.until([&] { return s.screen() == "GameOverScreen"; }, 120));

    EXPECT_EQ(s.prefs->getInt("deaths", 0), 1) << "statistics saved at game over";
    EXPECT_EQ(StatManager::instance->gameOverBosses->text, "0");
}

TEST(Run, BackgroundsAlternateAcrossRunsAndLaunches) {
    Device phone;
    std::vector<std::string> seen;
    // One run with no input: it notes the background while the run is in play, then stands still
    // until the death ends it.
    const auto oneRun = [&](GameSession& s) {
        ASSERT_TRUE(s.startRun());
        seen.push_back(s.game().backgroundObject->name);
        ASSERT_TRUE(s.until([&] { return s.game().state() == GameState::UI; }));
    };
    {
        GameSession first(phone);
        oneRun(first);
        // The next run starts from the game over screen, so that has to be up first.
        ASSERT_TRUE(first.until([&] { return first.screen() == "GameOverScreen"; }));
        oneRun(first);
    }
    GameSession second(phone);
    oneRun(second);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "Urban");
    EXPECT_EQ(seen[1], "Forest");
    EXPECT_EQ(seen[2], "Urban");
}

TEST(Run, TheGameOverBackKeyReloadsTheMenu) {
    Device phone;
    GameSession s(phone);
    ASSERT_TRUE(s.startRun());
    // The right name is not enough: a screen can be the current one while its opening still plays,
    // hence the check of isOpen too.
    ASSERT_TRUE(
        s.until([&] { return s.screen() == "GameOverScreen" && s.ui().currentScreen->isOpen; }));
    // A handle, not an address: the new controller may be made where the old one was.
    const engine::Ref<GameManager> before(&s.game());
    s.input().queueKey(engine::Key::Back);
    s.frames(3);
    EXPECT_FALSE(before) << "a new menu scene brings a new game controller";
    EXPECT_TRUE(s.until([&] { return s.screen() == "MainScreen"; }, 120));
    EXPECT_FALSE(s.game().mainObject) << "the fight went with the old scenes";
    EXPECT_FLOAT_EQ(s.world().clock().timeScale(), 1.0f);
}

TEST(Run, ThePauseButtonAndTheLostFocusPause) {
    Device phone;
    GameSession s(phone);
    ASSERT_TRUE(s.startRun());
    // Input positions count y upwards from the bottom, so 700 is near the top edge.
    s.input().queueTap({1260, 700});  // the top-right corner is the pause button's
    // A tap takes two frames, down in the first and up in the second, and the button reacts to the
    // release.
    s.frames(2);
    EXPECT_TRUE(s.ui().paused);
    EXPECT_FLOAT_EQ(s.world().clock().timeScale(), 0.0001f);
    EXPECT_TRUE(s.player()->actionQueue.empty()) << "the corner tap asked for no strike";
    ASSERT_TRUE(
        s.until([&] { return s.screen() == "PauseScreen" && s.ui().currentScreen->isOpen; }, 120))
        << "the pause screen opens in real time";
    ASSERT_TRUE(s.press("play")) << "the resume button starts the countdown";
    ASSERT_TRUE(s.until([&] { return !s.ui().paused; }, 400));
    EXPECT_EQ(s.screen(), "GameScreen");

    s.input().queueAppEvent(engine::AppEvent::FocusLost);
    s.frames(1);
    EXPECT_TRUE(s.ui().paused) << "looking away pauses a run in play";
}

TEST(Run, TwoTapsInOneFrameQueueTwoStrikes) {
    Device phone;
    GameSession s(phone);
    ASSERT_TRUE(s.startRun());
    s.input().queueTap({100, 300}, 0);
    s.input().queueTap({1000, 300}, 1);
    s.frames(1);
    EXPECT_EQ(s.player()->playerState(), PlayerState::Running);
    EXPECT_EQ(s.player()->side, -1) << "the first, to the left, is under way";
    // The first strike has already left the queue to become the dash, so only the second still
    // waits.
    EXPECT_EQ(s.player()->actionQueue.size(), 1u);
    ASSERT_TRUE(s.until([&] { return s.player()->playerState() != PlayerState::Running; }, 60));
    EXPECT_EQ(s.player()->playerState(), PlayerState::RecoveringAfterMiss);
    EXPECT_TRUE(s.player()->actionQueue.empty()) << "a miss throws the second away";

    // After a kill, the second is taken on the first frame of the recovery, the frame of the
    // kill itself (contacts come before the fighters' frame): a new dash at once.
    ASSERT_TRUE(s.until([&] {
        // Standing matters as much as the distance: taps made while the player still staggers from
        // the miss would be dropped. Side 1 is the left, where both taps go.
        return s.player()->playerState() == PlayerState::Standing && s.nearest(1) < kStrikeDistance;
    }));
    s.input().queueTap({100, 300}, 0);
    s.input().queueTap({100, 300}, 1);
    ASSERT_TRUE(s.until([&] { return s.game().minionsKilled == 1; }, 60));
    EXPECT_EQ(s.player()->playerState(), PlayerState::Running)
        << "the queued strike starts at once";
    EXPECT_TRUE(s.player()->actionQueue.empty());
    EXPECT_EQ(s.player()->state(), ActionCode::Striking);
}

}  // namespace

namespace {

// The real content with one more hat, whose tier makes every block certain.
struct ContentWithAegis : e2e::ContentCopy {
    ContentWithAegis() {
        // The stream is a temporary, closed at the end of this statement, so the definition is
        // fully on disk before any session reads the folder.
        std::ofstream(root / "Hats/Definitions/Aegis.txt")
            << "Name: Aegis\nPrice: 0\nU1: 0\nU2: 5\nIndex: 3\n";
        e2e::fs::copy_file(root / "Hats/Sprites/Cap.svg", root / "Hats/Sprites/Aegis.svg");
    }
};

TEST(Run, AHatBlocksOneFatalBlowPerRun) {
    // Declared before the sessions, so the copied folder outlives both of them.
    ContentWithAegis content;
    Device phone;
    {
        GameSession setup(phone, 1, content.root);
        setup.prefs->setString("selectedHat", "Aegis");
    }
    GameSession s(phone, 1, content.root);
    // Confirms that the added hat was loaded and accepted as the choice, without which the wait
    // for a block would prove nothing.
    ASSERT_EQ(HatManager::instance->selectedHat(), "Aegis");
    ASSERT_TRUE(s.startRun());
    ASSERT_TRUE(s.until([&] { return s.game().hatBlocks() == 1; }));
    EXPECT_TRUE(HatManager::instance->dropped());
    EXPECT_EQ(s.game().minionsKilled, 1) << "the blocked enemy dies as if struck";
    EXPECT_NE(s.player()->playerState(), PlayerState::Dying);
    // The block chance is still certain, so this death shows that the limit of one block per run,
    // and not luck, let the blow in.
    ASSERT_TRUE(s.until([&] { return s.player()->playerState() == PlayerState::Dying; }))
        << "the next enemy to arrive gets through";
    EXPECT_EQ(s.game().hatBlocks(), 1);
    // The count is written to the store at game over, so it is read only after the run has ended.
    ASSERT_TRUE(s.until([&] { return s.game().state() == GameState::UI; }));
    EXPECT_EQ(s.prefs->getInt("hatBlocks", 0), 1);
}

}  // namespace

namespace {

TEST(Run, AKilledPlayerThrowsItsWeaponAndHatOnceAndTheyLand) {
    Device phone;
    {
        GameSession setup(phone);
        setup.prefs->setString("selectedWeapon", "Katana");
        setup.prefs->setString("selectedHat", "Cap");
    }
    GameSession s(phone, 3);
    ASSERT_TRUE(s.startRun());
    ASSERT_TRUE(s.until([&] {
        for (int side : {1, -1}) {
            for (CharacterController* e : s.enemies(side)) {
                if (e->state() == ActionCode::BlowLanded) return true;
            }
        }
        return false;
    }));
    engine::SpriteRenderer* weapon = WeaponManager::instance->realWeaponSprite();
    engine::SpriteRenderer* hat = HatManager::instance->realHatSprite();
    ASSERT_TRUE(weapon && hat);
    EXPECT_EQ(weapon->gameObject().parent(), s.game().mainObject.get()) << "off the hand";
    EXPECT_EQ(hat->gameObject().parent(), s.game().mainObject.get()) << "off the head";
    // Repeats the throw by hand. Throwing gives the sprite a body to fall with, so a second throw
    // would show as a second RigidBody2D.
    WeaponManager::instance->dropWeapon(playerFight());
    EXPECT_EQ(weapon->gameObject().getComponents<engine::RigidBody2D>().size(), 1u)
        << "a second blow throws nothing more";
    // 150 frames are 2.5 s at 60 a second: time to fall, yet short of the 3 s after which the run
    // ends.
    s.frames(150);
    // Without ground to stop them, the pieces would keep falling past this height.
    EXPECT_GT(weapon->gameObject().position().y, -30.0f) << "it lies on the ground";
    EXPECT_GT(hat->gameObject().position().y, -30.0f);
}

}  // namespace
