#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

class CharacterController;

// One side's spawner: owns the enemy template of its side, keeps the count and the list of the
// living enemies it made in the current wave, and moves along with the player.
class NpcGenerator : public engine::Component {
public:
    std::int32_t side = 1;   // +1: the left spawner, whose enemies walk right; -1: the right one
    std::int32_t count = 0;  // enemies made that have not yet died
    std::vector<engine::Ref<CharacterController>> npcs;  // living enemies, in making order
    bool ongoingBatch = false;
    engine::Ref<engine::GameObject> lastNpc;
    engine::Ref<engine::GameObject> enemyTemplate;
    engine::Ref<CharacterController> enemyTemplateFighter;
    engine::Ref<engine::GameObject> player;
    engine::Vec3 offset;

    // The content path of the enemy template of side `side`: "Prefabs/Character1".
    static std::string enemyTemplatePath(std::int32_t side);

    // Takes `npc` out of `npcs`; whether it was there.
    bool removeNpc(const CharacterController& npc);

protected:
    void onEnable() override;
    void onFirstFrame() override;
    void onFrame() override;
};
