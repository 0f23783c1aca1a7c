/*
 * Returns at once and leaves the pacer's state untouched.
 */
#include "platform/engine/PresentPacing.h"

namespace engine {

void paceAfterPresent(FramePacer&) {}

}  // namespace engine
