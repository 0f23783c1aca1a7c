#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "events/GameState.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Signal.h"
#include "platform/physics/PhysicsMaterial2D.h"

namespace engine {
class Label;
}

// The game controller of the menu scene: the game state, the run's counters and difficulty, the
// camera's zoom and follow; it starts runs, turns kills and misses into score and souls and ends
// the run after the player's death.
class GameManager : public engine::Component {
public:
    // The newest game controller.
    static engine::Ref<GameManager> instance;

    float difficulty = 3.0f;
    std::int32_t currentScore = 0;
    // 64 bits, like the balance it is added to, so that the two always agree even for a weapon
    // whose souls per kill pass the 32-bit range.
    std::int64_t soulsCollected = 0;
    std::int32_t minionsKilled = 0;
    std::int32_t bossesKilled = 0;  // nothing raises it
    engine::Ref<engine::Label> gameScoreText;
    engine::Ref<engine::Label> gameHighscoreText;
    engine::Ref<engine::GameObject> mainObject;        // root of the fight scene, tagged "GameMode"
    engine::Ref<engine::GameObject> backgroundObject;  // the current (or the next) run's street
    std::int32_t currentLevel = 0;                     // 0 urban, 1 forest: the next background
    bool bossMode = false;
    std::optional<engine::PhysicsMaterial2D> bouncyMaterial;

    GameState state() const { return state_; }

    void loadGame();
    // The pause screen's way out of a run: a game over now, counted as a death.
    void endRun();
    // For the layout's controls: `newState` is a state's text ("UI", "bossFight", ...); a text
    // that names no state is reported and changes nothing.
    void changeState(std::string newState);
    void enemyKilled(bool effectKill);
    void missed();
    // The worn hat has blocked an enemy's attack.
    void countHatBlock();
    std::int32_t hatBlocks() const { return hatBlocks_; }
    void gameOver();
    void convertOldPrefs();

    // How many runs have ended since the program started (the --runs flag counts them).
    static int finishedRuns;

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    void newGame();
    engine::Sequence loadGameMode();
    // The background of `currentLevel`, in place of the one before it.
    void makeBackground();
    void loadBackground();
    void updateCamera();
    void pauseWhenAway();

    void setState(GameState newState);

    GameState state_ = GameState::UI;
    engine::Subscription itemFell_;
    engine::Subscription hatBlocked_;
    std::int32_t hatBlocks_ = 0;
    double runStarted_ = 0;  // the game clock when the current run began
    bool runOver_ = true;    // gameOver has run for the current run (or no run has started)
    // The souls of the kills of one frame, for their shared text.
    std::int64_t frameSouls_ = 0;
    std::uint64_t frameSoulsFrame_ = 0;
};
