#pragma once

#include "items/HatManager.h"
#include "items/WeaponManager.h"
#include "platform/core/AppInfo.h"

namespace sidestrike {

// What the engine is told about this game. Players' saves live in the save folder, so it may not
// change; scene 0 is the menu, scene 1 the fight, as the game loads them by number.
inline engine::AppInfo gameInfo() {
    engine::AppInfo app;
    app.name = "sidestrike";
    app.title = "Sidestrike";
    app.saveFolder = "sidestrike";
    app.scenes = {"scenes/menu", "scenes/fight"};
    // Without them the first run has nothing to fight with and never ends.
    app.contentChecks = {&WeaponManager::requireUnarmed, &HatManager::requireBald,
                         &WeaponManager::requireCategories};
    // The fight needs the road on both sides of the fighter: narrower windows are letterboxed.
    app.narrowestAspect = 4.0f / 3.0f;
    return app;
}

}  // namespace sidestrike
