/*
 * Keeps the books for one side's enemies and prepares the template they are copied from. The wave
 * director brackets each line with beginBatch and endBatch and calls enemyMade for each copy,
 * while enemyLeft takes the dead out again. The director reads the count and the batch flag to
 * decide when the next wave may start.
 */
#include "match/NpcGenerator.h"

#include <algorithm>
#include <string>

#include "match/CharacterController.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace {

// Without its template a spawner makes nothing, and the run waits for a wave that never comes.
void checkEnemyTemplate(NpcGenerator& generator, engine::LoadContext& ctx) {
    const std::string path = NpcGenerator::enemyTemplatePath(generator.side);
    const engine::GameObject* t = ctx.templateRoot(path);
    if (!t) {
        ctx.fail("no enemy template \"" + path + "\" for the spawner of side " +
                 std::to_string(generator.side));
    }
    // Reads through t, so it relies on ctx.fail not returning when the template is absent.
    if (!t->getComponent<CharacterController>()) {
        ctx.fail("the enemy template \"" + path + "\" has no CharacterController at its root");
    }
}

const auto registration = engine::registerComponent<NpcGenerator>("NpcGenerator")
                              .field("side", &NpcGenerator::side)
                              .check(&checkEnemyTemplate);

}  // namespace

std::string NpcGenerator::enemyTemplatePath(std::int32_t side) {
    return "Prefabs/Character" + std::to_string(side);
}

void NpcGenerator::onEnable() {
    count_ = 0;
    ongoingBatch_ = false;
}

void NpcGenerator::onFirstFrame() {
    offset = gameObject().position();
    player = world().findWithTag("Player");
    engine::GameObject* t = world().loadTemplate(enemyTemplatePath(side));
    enemyTemplate = t;
    if (!t) return;
    // Side 1 gives 0 degrees and side -1 gives -180. The director passes the template's angles to
    // each copy, so this sets the way the enemies face.
    t->setLocalEulerAngles({0, static_cast<float>(side) * 90.0f - 90.0f, 0});
    enemyTemplateFighter = t->getComponent<CharacterController>();
    if (CharacterController* fighter = enemyTemplateFighter.get()) fighter->becomeEnemyOf(*this);
}

void NpcGenerator::onFrame() {
    if (const engine::GameObject* p = player.get())
        gameObject().setPosition(p->position() + offset);
}

void NpcGenerator::resetCount() {
    count_ = 0;
}

void NpcGenerator::beginBatch() {
    // Lets go of the handles, not the enemies. The count is left alone; the director has reset it
    // before the line starts.
    npcs_.clear();
    ongoingBatch_ = true;
}

void NpcGenerator::endBatch() {
    ongoingBatch_ = false;
}

void NpcGenerator::enemyMade(engine::GameObject& npc) {
    if (auto* fighter = npc.getComponent<CharacterController>()) npcs_.emplace_back(fighter);
    ++count_;
    lastNpc_ = &npc;
}

void NpcGenerator::enemyLeft(const CharacterController& npc) {
    const auto it =
        std::find_if(npcs_.begin(), npcs_.end(),
                     [&](const engine::Ref<CharacterController>& r) { return r.get() == &npc; });
    if (it != npcs_.end()) npcs_.erase(it);
    // Lowered even when the fighter is not in the list, so a second call for one death would let
    // the next wave start too early.
    --count_;
}
