/*
 * Registers the two commands by name and passes each to the CharacterController of the rig's
 * parent, looked up once on the first frame; without one a command does nothing.
 */
#include "match/RigCommands.h"

#include "match/CharacterController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

namespace {

const auto registration = engine::registerComponent<RigCommands>("RigCommands")
                              .operation("Hit", &RigCommands::Hit)
                              .operation("HitComplete", &RigCommands::HitComplete);

}  // namespace

void RigCommands::onFirstFrame() {
    // Only the direct parent is asked, so the rig must sit right under its fighter.
    if (engine::GameObject* owner = gameObject().parent())
        controller = owner->getComponent<CharacterController>();
}

void RigCommands::Hit() {
    if (CharacterController* c = controller.get()) c->animHit();
}

void RigCommands::HitComplete() {
    if (CharacterController* c = controller.get()) c->animHitComplete();
}
