#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Label;
class LineRenderer;
}  // namespace engine

// The soul balance: loaded from the store when the scene creates the first manager, shown on
// every soul label, and written back by saveSouls. Kill income stays in memory until the run
// ends; a credit or a payment saved in the middle of a run writes only its own amount, so the
// store never holds souls of a run whose statistics it does not hold.
class EconomyManager : public engine::Component {
public:
    // The first manager registered, while it lives; the next scene's manager takes over once
    // this one is destroyed.
    static engine::Ref<EconomyManager> instance;

    std::vector<engine::Ref<engine::Label>> soulTexts;  // empty entries are skipped
    engine::Ref<engine::LineRenderer> cloak;            // switched on at initialization
    std::int64_t souls = 0;                             // may go below 0 through gainSouls

    // Loads "souls", switches the cape on and shows the balance.
    void initialize();
    // Adds `amount`, which may be negative; stops at the 64-bit bounds. Saved, only `amount`
    // reaches the store; unsaved, it waits for saveSouls, as a run's kill income does.
    void gainSouls(std::int64_t amount, bool save);
    // Pays `amount` if the balance covers it, recording the spending in the statistics before
    // the balance changes. A refusal, and any negative amount, changes nothing.
    bool trySpendSouls(std::int64_t amount, bool save);
    // Writes the whole balance, unsaved income included: the end of a run calls it with the
    // run's statistics.
    void saveSouls();
    void updateSoulTexts();

protected:
    void onCreate() override;

private:
    void writeSaved();

    // The balance the store holds, or will once a failed write is retried: `souls` without the
    // income that waits for saveSouls.
    std::int64_t saved_ = 0;
};
