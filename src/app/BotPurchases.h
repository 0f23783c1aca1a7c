#pragma once

#include <cstdint>
#include <functional>

#include "platform/time/Random.h"

namespace sidestrike {

// One upgrade the bot bought: which catalogue, which property, and the price it was quoted.
struct BotPurchase {
    bool hat = false;
    int property = 0;
    std::int64_t cost = 0;
};

// The bot's visits to the shop: now and then, while a menu or the game-over screen is up, it
// buys one upgrade of the selected weapon or hat that the balance covers, through the shop's
// own sale. Its choices come from a generator of its own, so the fighting bot plays the same
// with or without it.
class BotPurchases {
public:
    explicit BotPurchases(std::uint64_t seed);

    // Call before every frame, beside Bot::act.
    void act();

    // Told of every purchase made, after the shop has taken the souls.
    std::function<void(const BotPurchase&)> bought;
    std::int64_t purchases = 0;
    std::int64_t paid = 0;

private:
    void tryOne();

    engine::Random random_;
    bool screenSeen_ = false;  // this screen opening has had its chance already
};

}  // namespace sidestrike
