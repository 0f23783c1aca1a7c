#pragma once

#include <cstdint>

#include "interface/UIPopup.h"
#include "platform/core/Handle.h"

// Tells the player how many souls an upgrade needs, over the upgrade popup; its message is
// written just before it opens.
class NotEnoughSoulsPopup : public UIPopup {
public:
    // The newest one, while it lives.
    static engine::Ref<NotEnoughSoulsPopup> instance;

    // "You need <cost> Souls to upgrade", then opens.
    void openFor(std::int64_t cost);

protected:
    void onCreate() override;
};
