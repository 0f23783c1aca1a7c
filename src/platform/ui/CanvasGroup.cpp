/*
 * Registers the group's fields and setAlpha under the name "CanvasGroup"; the Button and KeyWheel
 * headers complete the types its two handles refer to, which the group's own header only declares.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/KeyWheel.h"

namespace engine {

namespace {
const auto registration = registerComponent<CanvasGroup>("CanvasGroup")
                              .field("alpha", &CanvasGroup::alpha)
                              .field("interactable", &CanvasGroup::interactable)
                              .field("firstFocus", &CanvasGroup::firstFocus)
                              .field("wheel", &CanvasGroup::wheel)
                              .operation("setAlpha", &CanvasGroup::setAlpha);
}  // namespace

}  // namespace engine
