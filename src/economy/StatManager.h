#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Label;
}

// The player's lifetime figures, loaded from the store when the scene creates the manager and
// written back the moment they change. The statistics labels show what was loaded, except souls
// spent, which follows every payment; a menu reload shows the rest anew.
class StatManager : public engine::Component {
public:
    // The newest manager created.
    static engine::Ref<StatManager> instance;

    std::int32_t highestScore = 0;
    std::int32_t minionKills = 0;
    std::int32_t bossKills = 0;
    std::int32_t deaths = 0;  // finished runs: calls of saveOnDeath
    std::int32_t hatBlocks = 0;
    std::int64_t soulsCollected = 0;
    std::int64_t soulsSpent = 0;

    engine::Ref<engine::Label> highestScoreText;
    engine::Ref<engine::Label> minionKillsText;
    engine::Ref<engine::Label> bossKillsText;
    engine::Ref<engine::Label> deathsText;
    engine::Ref<engine::Label> hatBlockText;
    engine::Ref<engine::Label> soulsCollectedText;
    engine::Ref<engine::Label> soulsSpentText;

    // The game-over screen's labels; the game controller fills them at the end of a run.
    engine::Ref<engine::Label> gameOverScore;
    engine::Ref<engine::Label> gameOverSouls;
    engine::Ref<engine::Label> gameOverMinions;
    engine::Ref<engine::Label> gameOverBosses;

    // Reads the seven figures and shows each on its statistics label.
    void Initialize();
    // Adds a finished run: its score, ordinary kills, boss kills, souls earned and blows its hat
    // blocked. Called once per run by the game controller, after it has saved the balance.
    void saveOnDeath(std::int32_t score, std::int32_t kills, std::int32_t killsBoss,
                     std::int64_t souls, std::int32_t hbs);
    // Counts a payment; the economy calls it before the balance changes.
    void spendSoul(std::int64_t amount);

protected:
    void onCreate() override;
};
