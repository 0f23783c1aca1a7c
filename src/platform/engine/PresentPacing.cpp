/*
 * Passes the call straight on; the pacer decides about sleeping.
 */
#include "platform/engine/PresentPacing.h"

#include "platform/engine/FramePacer.h"

namespace engine {

void paceAfterPresent(FramePacer& pacer) {
    pacer.wait();
}

}  // namespace engine
