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
    std::int32_t side = 1;  // +1: the left spawner, whose enemies walk right; -1: the right one
    engine::Ref<engine::GameObject> enemyTemplate;
    engine::Ref<CharacterController> enemyTemplateFighter;
    engine::Ref<engine::GameObject> player;
    engine::Vec3 offset;

    // The content path of the enemy template of side `side`: "Prefabs/Character1".
    static std::string enemyTemplatePath(std::int32_t side);

    // Enemies made that have not yet died.
    std::int32_t count() const { return count_; }
    // The living enemies of the current wave, in making order.
    const std::vector<engine::Ref<CharacterController>>& npcs() const { return npcs_; }
    // A line is being made, one enemy a frame.
    bool ongoingBatch() const { return ongoingBatch_; }
    // The enemy made last, the one a later enemy of its line stands behind.
    engine::GameObject* lastNpc() const { return lastNpc_.get(); }

    // A new wave is asked for while no enemy of the last one is left: the count starts again.
    void resetCount();
    // A line begins: the list of the wave before is let go.
    void beginBatch();
    void endBatch();
    // `npc`, a copy of the template, has been made for the current line.
    void enemyMade(engine::GameObject& npc);
    // `npc` dies: out of the list and out of the count.
    void enemyLeft(const CharacterController& npc);

protected:
    void onEnable() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    std::int32_t count_ = 0;
    std::vector<engine::Ref<CharacterController>> npcs_;
    bool ongoingBatch_ = false;
    engine::Ref<engine::GameObject> lastNpc_;
};
