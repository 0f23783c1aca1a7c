#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/OperationBinding.h"

// Counts finished runs toward the one rating prompt, opens the rating popup, sends the player to
// the game's market page and pays the rating reward two seconds of game time later. Also takes
// the reminder-notification requests, which this platform does not schedule.
class MiscManager : public engine::Component {
public:
    // The newest manager created.
    static engine::Ref<MiscManager> instance;

    std::int32_t count = 0;     // finished runs counted toward the next prompt ("rateus")
    bool alreadyRated = false;  // no more prompts; read from "alreadyRated" at creation
    std::string packageId;      // this game's package in the app market
    // Opens the rating popup: authored as a call of the interface's openRatePopup.
    engine::OperationBinding openRatePopup;

    void checkRateUs();
    void rate();
    void delayedSoul();
    // A local notification `time` seconds from now; nothing schedules it on this platform.
    void addLocalPush(const std::string& title, const std::string& subtitle,
                      const std::string& text, const std::string& id, int time) noexcept;

protected:
    void onCreate() override;
};

// The market page of a package: "market://details?id=" followed by `packageId`.
std::string marketUri(const std::string& packageId);
