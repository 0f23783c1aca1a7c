#pragma once

#include "items/ItemFight.h"

// The fight as the worn weapon and hat see it, taken now from the player fighter of the moment
// and the game controller. Without a player the items fly as if it faced right and have no
// reach box or effect placing; without a game controller a fallen item has no bounce.
ItemFight playerFight();
