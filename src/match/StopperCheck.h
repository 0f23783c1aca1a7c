#pragma once

class CharacterController;

namespace engine {
class LoadContext;
}

// A load check of the player's CharacterController: the object that ends its dash must be one the
// dash can meet, or the dash runs on for ever and the run never ends. Fails through `ctx`, naming
// the stopper and what is wrong with it. Enemies' stoppers are not asked: an enemy's walk ends
// where it meets the player, not at its stopper.
void checkPlayerStopper(CharacterController& controller, engine::LoadContext& ctx);
