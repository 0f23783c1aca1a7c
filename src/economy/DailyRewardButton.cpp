/*
 * Switches one reward slot between two looks, today's and claimed, as the daily reward step asks
 * when it counts a day. References left unset are skipped, so a slot may lack some of its parts.
 */
#include "economy/DailyRewardButton.h"

#include "platform/core/Reflection.h"
#include "platform/ui/CanvasGroup.h"

namespace {

// Registering the operation as well as the fields lets setState be called by name.
const auto registration = engine::registerComponent<DailyRewardButton>("DailyRewardButton")
                              .field("day", &DailyRewardButton::day)
                              .field("souls", &DailyRewardButton::souls)
                              .field("glowImage", &DailyRewardButton::glowImage)
                              .field("claim", &DailyRewardButton::claim)
                              .field("claimed", &DailyRewardButton::claimed)
                              .field("rotater", &DailyRewardButton::rotater)
                              .field("rotater2", &DailyRewardButton::rotater2)
                              .field("canvasGroup", &DailyRewardButton::canvasGroup)
                              .operation("setState", &DailyRewardButton::setState);

}  // namespace

void DailyRewardButton::setState(int state) {
    if (state == 2) {
        if (glowImage) glowImage->setActive(true);
        if (canvasGroup) canvasGroup->setAlpha(1);
        if (rotater) rotater->setEnabled(true);
        if (rotater2) rotater2->setEnabled(true);
        // Today's is being paid, not still to come.
        if (claim) claim->setActive(false);
    } else if (state == 1) {
        // Only the two marks change here: glow, opacity and spinning stay as they were, so the
        // look of a claimed slot also depends on its earlier state.
        if (claim) claim->setActive(false);
        if (claimed) claimed->setActive(true);
    }
}
