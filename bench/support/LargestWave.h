#pragma once

#include <cstdlib>
#include <memory>

#include "app/GameInfo.h"
#include "match/CharacterController.h"
#include "match/GameManager.h"
#include "match/MasterGenerator.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"

namespace benchsupport {

// The largest wave of the table: seven enemies on each side.
inline constexpr const char* kLargestWave = "1,2,1,3,1,3,1-1,3,4,1,2,1,1";

// From the menu scene of the real content to a run in play with the largest wave walking in.
inline void startLargestWave(engine::Engine& engine) {
    engine::World& w = engine.world();
    w.loadSceneNow("scenes/menu", engine::LoadMode::Alone, 0);
    engine.step();
    GameManager::instance->bossMode = true;  // the benchmark sends its own wave
    GameManager::instance->loadGame();
    for (int i = 0; i < 600 && GameManager::instance->state() != GameState::Playing; ++i)
        engine.step();
    engine::GameObject* director = w.find("MasterGenerator");
    auto* waves = director ? director->getComponent<MasterGenerator>() : nullptr;
    if (!waves || !CharacterController::player) std::abort();
    waves->waveString = kLargestWave;
    waves->sendWave(false);
}

// The real game, seeded, not drawing, keeping its saves in `prefs`, with the largest wave
// walking in.
inline std::unique_ptr<engine::Engine> largestWaveFight(engine::Prefs& prefs) {
    engine::EngineSettings s;
    s.contentRoot = SIDESTRIKE_SOURCE_CONTENT;
    s.prefs = &prefs;
    s.seed = 7;
    s.app = sidestrike::gameInfo();
    auto engine = std::make_unique<engine::Engine>(s);
    engine->setDrawing(false);
    startLargestWave(*engine);
    return engine;
}

// The player dashes again as soon as it stands; a dash that reaches its stopper leaves it
// standing rather than staggering, so it never stops. Alternates sides through `toTheRight`.
inline void dashAgain(bool& toTheRight) {
    CharacterController* p = CharacterController::player.get();
    if (p && p->playerState() == PlayerState::Standing && p->actionQueue.empty()) {
        p->playerRole().spareNextMiss();
        p->hitButtonPressed(toTheRight);
        toTheRight = !toTheRight;
    }
}

}  // namespace benchsupport
