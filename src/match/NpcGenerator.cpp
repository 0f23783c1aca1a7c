#include "match/NpcGenerator.h"

#include <algorithm>
#include <string>

#include "match/CharacterController.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace {

const auto registration =
    engine::registerComponent<NpcGenerator>("NpcGenerator").field("side", &NpcGenerator::side);

}  // namespace

void NpcGenerator::onEnable() {
    count = 0;
    ongoingBatch = false;
}

void NpcGenerator::onFirstFrame() {
    offset = gameObject().position();
    player = world().findWithTag("Player");
    engine::GameObject* t = world().loadTemplate("Prefabs/Character" + std::to_string(side));
    enemyTemplate = t;
    if (!t) return;
    t->setLocalEulerAngles({0, static_cast<float>(side) * 90.0f - 90.0f, 0});
    enemyTemplateFighter = t->getComponent<CharacterController>();
    if (CharacterController* fighter = enemyTemplateFighter.get()) {
        fighter->generator = this;
        fighter->isPlayer = false;
        fighter->side = side;
    }
}

void NpcGenerator::onFrame() {
    if (const engine::GameObject* p = player.get())
        gameObject().setPosition(p->position() + offset);
}

bool NpcGenerator::removeNpc(const CharacterController& npc) {
    const auto it =
        std::find_if(npcs.begin(), npcs.end(),
                     [&](const engine::Ref<CharacterController>& r) { return r.get() == &npc; });
    if (it == npcs.end()) return false;
    npcs.erase(it);
    return true;
}
