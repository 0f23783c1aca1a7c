#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Signal.h"

namespace engine {
class Label;
}
class DailyRewardButton;

// Counts reward days by the setup server's clock, never the device's: each new day of the year
// counts one more day, and from the second counted day on pays 1000 souls plus the day's slot
// and opens the popup. The days live in "dailyRewardLastShown" and "dailyRewardCount".
class DailyReward : public engine::Component {
public:
    static engine::Ref<DailyReward> instance;  // the newest one made

    std::vector<engine::Ref<DailyRewardButton>> dailyRewardSlots;  // authored order
    engine::Ref<DailyRewardButton> secondDay;  // highlighted on every paying day
    engine::Ref<engine::Label> dayText;        // "DAY " and the count
    // The one line of what was paid: "+" and the souls credited, on the slot lit every day.
    engine::Ref<engine::Label> payoutText;
    // The popup: the object whose screen component is opened through its "open" operation,
    // since the interface is not this folder's to know.
    engine::Ref<engine::GameObject> pop;
    bool day1Shown = true;
    int lastShown = -1;  // day of the year last counted
    int count = 0;       // days counted, 0 until this component counts one

    // The reward step, unless a run is being played; absent time only opens a pending popup.
    void show(const std::optional<std::string>& serverTime);
    void giveDailyReward(const std::optional<std::string>& serverTime);

protected:
    void onCreate() override;

private:
    void openPopup();

    // No reward while a run is being played.
    bool runInPlay_ = false;
    engine::Subscription gameState_;
};
