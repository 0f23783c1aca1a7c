/*
 * Registers the popup with the engine, keeps track of its newest instance, and words the message
 * from the cost each time it opens.
 */
#include "items/NotEnoughSoulsPopup.h"

#include <string>

#include "economy/WideNumbers.h"

#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Label.h"

engine::Ref<NotEnoughSoulsPopup> NotEnoughSoulsPopup::instance;

namespace {
const auto registration =
    engine::registerComponent<NotEnoughSoulsPopup>("NotEnoughSoulsPopup").base<UIPopup>();
}  // namespace

void NotEnoughSoulsPopup::onCreate() {
    UIPopup::onCreate();
    engine::claimNewestInstance(instance, this);
}

void NotEnoughSoulsPopup::openFor(std::int64_t cost) {
    // A missing label only skips the message; the popup still opens.
    if (engine::Label* message = text.get())
        message->setText("You need " + groupedText(cost) + " Souls to upgrade");
    open();
}
