#pragma once

#include "platform/core/Handle.h"
#include "platform/time/Sequence.h"

namespace engine {
class Component;
class GameObject;
struct Color;
}  // namespace engine

class CharacterController;

// An enemy's side of a fighter: walking in its line, attacking a player it reaches, being
// killed, dying, and the end of the run that the attacker's blow brings. Its fighter component
// owns it and hands it the enemy's hooks; the player and the spawners reach an enemy only
// through the operations below.
class EnemyRole {
public:
    explicit EnemyRole(CharacterController& self) : self_(self) {}
    EnemyRole(const EnemyRole&) = delete;
    EnemyRole& operator=(const EnemyRole&) = delete;

    // The fighter's hooks on an enemy.
    void firstFrame();
    void frame();
    // The attack and kill rules, when another collider meets the enemy's trigger area.
    void triggered(const engine::Component& other);

    void hit();
    void animHit();
    void gotHit();
    void killed(bool effectKill);
    void delayedProfileFadeOut();

    // Its spawner's place for it: the lead of its line walks at once, a later one behind the
    // enemy made just before it, `inFront`.
    void joinLine(bool leads, engine::GameObject* inFront);
    // The enemy leads its line.
    bool facingPlayer() const { return facingPlayer_; }
    // The player asks for the struck animation now, and it is not played by itself later.
    void forceStruckAnimation();

private:
    void npcLogic();
    void deadNpcAnimation();
    void updateAnimations();
    void endOfRun();
    engine::Sequence die(bool end);
    engine::Sequence Shake();
    engine::Sequence profileFadeOut();
    void paintFigure(const engine::Color& color);

    CharacterController& self_;
    engine::Ref<engine::GameObject> npcInFront;
    bool facingPlayer_ = false;
    bool endingNpc = false;
    double deathTime = 0;
    bool randomGotHitString = false;
    float shakeX = 0, shakeY = 0;  // the camera shake's current offset
};
