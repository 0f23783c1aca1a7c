/*
 * Defines the static signals through which item effects reach their listeners.
 */
#include "items/ItemEvents.h"

engine::Signal<engine::GameObject&> ItemEvents::itemFell;
engine::Signal<> ItemEvents::hatBlocked;
engine::Signal<> ItemEvents::lightningOnEveryEnemy;
engine::Signal<> ItemEvents::berserk;
