/*
 * Keeps the lifetime totals in memory, mirrors them in the preferences store and shows them on
 * labels. Creation claims the shared instance and then loads; from there the members are the
 * working copy, and a change is added to them and written out without rereading the store. The
 * 32-bit counts are stored as integers, the two soul totals as decimal text. Without a store the
 * totals still count, but only for as long as the manager lives.
 */
#include "economy/StatManager.h"

#include <string_view>

#include "economy/WideNumbers.h"
#include "events/GameEvents.h"
#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Label.h"
#include "saves/StoredKeys.h"

engine::Ref<StatManager> StatManager::instance;

namespace {

const auto registration = engine::registerComponent<StatManager>("StatManager")
                              .field("highestScoreText", &StatManager::highestScoreText)
                              .field("minionKillsText", &StatManager::minionKillsText)
                              .field("bossKillsText", &StatManager::bossKillsText)
                              .field("deathsText", &StatManager::deathsText)
                              .field("hatBlockText", &StatManager::hatBlockText)
                              .field("soulsCollectedText", &StatManager::soulsCollectedText)
                              .field("soulsSpentText", &StatManager::soulsSpentText)
                              .field("gameOverScore", &StatManager::gameOverScore)
                              .field("gameOverSouls", &StatManager::gameOverSouls)
                              .field("gameOverMinions", &StatManager::gameOverMinions)
                              .field("gameOverBosses", &StatManager::gameOverBosses);

// Thirteen characters hold "1,234,567,890", so every non-negative 32-bit count appears in full;
// 12,345,678,901 needs fourteen and shows as "12.3B". A label that is not set is skipped.
void show(const engine::Ref<engine::Label>& label, std::int64_t value) {
    if (label) label->setText(fittedText(value, 13));
}

}  // namespace

void StatManager::onCreate() {
    engine::claimNewestInstance(instance, this);
    // Must run before saveOnDeath or spendSoul: they write members back over the stored figures,
    // so totals still at zero would replace what was saved.
    Initialize();
}

// Assigns rather than adds, so it can run again without counting anything twice. With no store the
// members keep their values and the labels are still filled.
void StatManager::Initialize() {
    if (world().hasPrefs()) {
        const engine::Prefs& prefs = world().prefs();
        highestScore = prefs.getInt(storedkeys::kHighestScore, 0);
        minionKills = prefs.getInt(storedkeys::kMinionKills, 0);
        bossKills = prefs.getInt(storedkeys::kBossKills, 0);
        deaths = prefs.getInt(storedkeys::kDeaths, 0);
        hatBlocks = prefs.getInt(storedkeys::kHatBlocks, 0);
        soulsCollected = parseStoredWide(prefs.getString(storedkeys::kSoulsCollected, "0"));
        soulsSpent = parseStoredWide(prefs.getString(storedkeys::kSoulsSpent, "0"));
    }
    show(highestScoreText, highestScore);
    show(minionKillsText, minionKills);
    show(bossKillsText, bossKills);
    show(deathsText, deaths);
    show(hatBlockText, hatBlocks);
    show(soulsCollectedText, soulsCollected);
    show(soulsSpentText, soulsSpent);
}

void StatManager::saveOnDeath(std::int32_t score, std::int32_t kills, std::int32_t killsBoss,
                              std::int64_t souls, std::int32_t hbs) {
    const bool store = world().hasPrefs();
    // A finished run's figures are saved together or not at all.
    engine::Prefs::Batch batch(store ? &world().prefs() : nullptr);
    // An equal score is not a new best, so the stored one is left alone.
    if (score > highestScore) {
        highestScore = score;
        if (store) world().prefs().setInt(storedkeys::kHighestScore, highestScore);
        // Raised before the totals below are added: a listener that reads this manager sees the
        // new best score beside the old totals.
        GameEvents::newBestScore.raise(score);
    }
    soulsCollected = saturatingAdd(soulsCollected, souls);
    // Stops at the type's bound: a count of 2,147,483,647 stays there after one more kill instead
    // of turning negative.
    minionKills = saturatingAdd(minionKills, kills);
    bossKills = saturatingAdd(bossKills, killsBoss);
    deaths = saturatingAdd(deaths, 1);
    hatBlocks = saturatingAdd(hatBlocks, hbs);
    // The labels keep the figures from before the run until the menu is loaded again.
    if (!store) return;
    engine::Prefs& prefs = world().prefs();
    prefs.setInt(storedkeys::kMinionKills, minionKills);
    prefs.setInt(storedkeys::kBossKills, bossKills);
    prefs.setInt(storedkeys::kDeaths, deaths);
    prefs.setString(storedkeys::kSoulsCollected, decimalText(soulsCollected));
    prefs.setInt(storedkeys::kHatBlocks, hatBlocks);
}

// The total is written and its label refreshed within the call, unlike the figures of saveOnDeath,
// whose labels wait for a reload.
void StatManager::spendSoul(std::int64_t amount) {
    soulsSpent = saturatingAdd(soulsSpent, amount);
    if (world().hasPrefs())
        world().prefs().setString(storedkeys::kSoulsSpent, decimalText(soulsSpent));
    show(soulsSpentText, soulsSpent);
}
