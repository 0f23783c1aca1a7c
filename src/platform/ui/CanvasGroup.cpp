#include "platform/ui/CanvasGroup.h"

#include "platform/core/Reflection.h"

namespace engine {

namespace {
const auto registration = registerComponent<CanvasGroup>("CanvasGroup")
                              .field("alpha", &CanvasGroup::alpha)
                              .field("interactable", &CanvasGroup::interactable)
                              .operation("setAlpha", &CanvasGroup::setAlpha);
}  // namespace

}  // namespace engine
