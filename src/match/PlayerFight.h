#pragma once

#include <optional>
#include <vector>

#include "items/ItemFight.h"
#include "lightning/DemoScript.h"
#include "match/CharacterController.h"
#include "match/GameManager.h"
#include "match/NpcGenerator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"

// The fight as the worn weapon and hat see it: the player fighter of the moment and the game
// controller, each asked when an answer is needed. Without a player the items fly as if it faced
// right and the fight has no shield or enemies; without a game controller a fallen item stays
// where it is and has no bounce.
class PlayerFight final : public ItemFight {
public:
    int playerSide() const override {
        const CharacterController* p = CharacterController::player.get();
        return p ? p->side : 1;
    }

    engine::BoxCollider2D* reachBox() const override {
        const CharacterController* p = CharacterController::player.get();
        return p ? p->rangeCollider.get() : nullptr;
    }

    std::optional<engine::PhysicsMaterial2D> fallenItemMaterial() const override {
        return GameManager::instance ? GameManager::instance->bouncyMaterial : std::nullopt;
    }

    void takeFallenItem(engine::GameObject& item) override {
        if (GameManager::instance) item.setParent(GameManager::instance->mainObject.get(), true);
    }

    void hatBlocked() override {
        if (CharacterController* p = CharacterController::player.get())
            p->playerRole().showShield();
        if (GameManager::instance) GameManager::instance->countHatBlock();
    }

    // The right side's enemies die first.
    void lightningOnEveryEnemy() override {
        const CharacterController* p = CharacterController::player.get();
        if (!p) return;
        killAll(p->rightGenerator.get());
        killAll(p->leftGenerator.get());
    }

    std::optional<engine::Vec3> playerPosition() const override {
        const CharacterController* p = CharacterController::player.get();
        if (!p) return std::nullopt;
        return p->gameObject().position();
    }

    std::optional<engine::Vec3> swingEulerAngles() const override {
        const CharacterController* p = CharacterController::player.get();
        const engine::GameObject* rotator = p ? p->effectRotator.get() : nullptr;
        if (!rotator) return std::nullopt;
        return rotator->eulerAngles();
    }

    std::optional<engine::Vec3> swingPosition() const override {
        const CharacterController* p = CharacterController::player.get();
        const engine::GameObject* rotator = p ? p->effectRotator.get() : nullptr;
        if (!rotator) return std::nullopt;
        return rotator->position();
    }

    void sparePlayerNextMiss() override {
        if (CharacterController* p = CharacterController::player.get())
            p->playerRole().spareNextMiss();
    }

    void lightningOnFacingEnemies() override {
        const CharacterController* p = CharacterController::player.get();
        if (!p) return;
        killAll(p->side == 1 ? p->rightGenerator.get() : p->leftGenerator.get());
    }

private:
    // The list is copied first: a kill takes its enemy out of the list, and an enemy that for
    // any reason stayed in it must not loop forever. Each bolt comes just before its kill.
    static void killAll(NpcGenerator* generator) {
        if (!generator) return;
        const std::vector<engine::Ref<CharacterController>> enemies = generator->npcs();
        for (const engine::Ref<CharacterController>& enemy : enemies) {
            CharacterController* e = enemy.get();
            if (!e) continue;
            const CharacterController* p = CharacterController::player.get();
            if (DemoScript* lightning = DemoScript::instance.get(); lightning && p)
                lightning->lightningEffect(p->gameObject().position(), e->gameObject().position());
            e->killed(true);
        }
    }
};
