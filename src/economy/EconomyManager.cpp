#include "economy/EconomyManager.h"

#include <string>

#include "economy/StatManager.h"
#include "economy/WideNumbers.h"
#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Label.h"
#include "saves/StoredKeys.h"

engine::Ref<EconomyManager> EconomyManager::instance;

namespace {

const auto registration = engine::registerComponent<EconomyManager>("EconomyManager")
                              .field("soulTexts", &EconomyManager::soulTexts)
                              .field("cloak", &EconomyManager::cloak)
                              .operation("saveSouls", &EconomyManager::saveSouls)
                              .operation("updateSoulTexts", &EconomyManager::updateSoulTexts);

}  // namespace

void EconomyManager::onCreate() {
    // A second manager in a scene that already has a live one stays inert: loading or showing
    // anything would fight the registered one over the labels.
    if (engine::claimFirstInstance(instance, this)) initialize();
}

void EconomyManager::initialize() {
    souls = world().hasPrefs() ? parseStoredWide(world().prefs().getString(storedkeys::kSouls, "0"))
                               : 0;
    saved_ = souls;
    if (cloak) cloak->setEnabled(true);
    updateSoulTexts();
}

void EconomyManager::gainSouls(std::int64_t amount, bool save) {
    souls = saturatingAdd(souls, amount);
    updateSoulTexts();
    if (!save) return;
    // A credit is an event of its own: a power cut after it is said to be saved must keep it.
    engine::Prefs::Batch credit(world().hasPrefs() ? &world().prefs() : nullptr,
                                engine::Prefs::Durability::kPowerCut);
    saved_ = saturatingAdd(saved_, amount);
    writeSaved();
}

bool EconomyManager::trySpendSouls(std::int64_t amount, bool save) {
    // Only an overflowed upgrade cost can be negative; paying it would hand out souls.
    if (amount < 0 || souls < amount) return false;
    // The spending statistic and the balance are saved together or not at all.
    engine::Prefs::Batch batch(world().hasPrefs() ? &world().prefs() : nullptr);
    if (StatManager::instance) StatManager::instance->spendSoul(amount);
    souls -= amount;  // 0 <= amount <= souls, so this cannot overflow
    updateSoulTexts();
    if (save) {
        // Unsaved income may be what covers the price, so the saved balance may go below 0.
        saved_ = saturatingAdd(saved_, -amount);
        writeSaved();
    }
    return true;
}

void EconomyManager::saveSouls() {
    saved_ = souls;
    writeSaved();
}

void EconomyManager::writeSaved() {
    if (world().hasPrefs()) world().prefs().setString(storedkeys::kSouls, decimalText(saved_));
}

void EconomyManager::updateSoulTexts() {
    // The badges are a few characters wide; a balance of any size fits them.
    const std::string text = fittedText(souls);
    for (const engine::Ref<engine::Label>& label : soulTexts) {
        if (label) label->setText(text);
    }
}
