#pragma once

#include <optional>
#include <string>
#include <vector>

#include "match/FighterState.h"
#include "platform/core/Handle.h"
#include "platform/core/Signal.h"

namespace engine {
class Collider2D;
class Component;
}  // namespace engine

class CharacterController;
class NpcGenerator;

// The player's side of a fighter: strike requests become dashes, a dash ends in a kill or a
// miss, and the player recovers. Its fighter component owns it and hands it the player's hooks;
// the enemies and the worn items reach the player only through the operations below.
class PlayerRole {
public:
    explicit PlayerRole(CharacterController& self) : self_(self) {}
    PlayerRole(const PlayerRole&) = delete;
    PlayerRole& operator=(const PlayerRole&) = delete;

    // "standing" until the player's fighter acts; an enemy's never changes.
    PlayerState state() const { return playerState_; }

    // From now on, the player carries out what the worn items announce (ItemEvents) while it is
    // the player of the fight.
    void hearItems();

    // The fighter's hooks on the player.
    void firstFrame();
    void frame(bool playing);
    void triggered(const engine::Component& other);

    void hitButtonPressed(bool isRight);
    void hit();
    void animHit();
    void animHitComplete();
    void gotHit();

    // The berserk's gift (lastHitProcced): the next dash to reach a stopper is no miss.
    void spareNextMiss();
    // An enemy was killed, by a blow, by lightning or after a block, whatever the player was
    // doing: the dash stops, the reach box goes, and the strike pauses at its impact.
    void recoverAfterHit();
    // An enemy's attack has begun: the player is dying for the rest of the run, struck at once,
    // and its body is out of the fight.
    void attacked();
    // The player stands still, its animation switched off, until the attacker's blow lands.
    void freeze();
    // The attacker's blow lands: the player plays the struck move that matches it.
    void fallToTheBlow();
    // The hat has blocked an attack.
    void showShield();
    // A run begins: the cape goes on, and a hat that fell in the run before (`hatLost`) stays off.
    void dressForRun(bool hatLost);

private:
    void startDying();
    void updateInput();
    void leftAction();
    void rightAction();
    void updateAnimations();
    void updatePlaybackAndRecovery();
    void arriveAtStopper();
    void killEnemyInReach();
    void placeStopper();
    void forceLastHitNpcAnimation();
    void lightningOnEveryEnemy();
    void berserk();
    void killAll(NpcGenerator* generator);

    CharacterController& self_;
    PlayerState playerState_ = PlayerState::Standing;
    // playerState_ at the previous frame's animation step; none before the first.
    std::optional<PlayerState> previousPlayerState_;
    std::string hitString;  // the strike animation of this strike
    double duration = 0;    // game time at which the recovery after a miss ends
    double duration3 = 0;   // game time until which the pause after a landed blow holds
    bool lastHitProcced = false;
    bool dashHasKilled = false;  // the current dash has killed: it can miss no more
    // The reach box's overlaps, kept from dash to dash so that a dash allocates nothing.
    std::vector<engine::Collider2D*> touchingScratch_;
    std::vector<engine::Ref<engine::Collider2D>> touchedScratch_;
    engine::Subscription hatBlocked_;
    engine::Subscription lightningOnEveryEnemy_;
    engine::Subscription berserk_;
};
