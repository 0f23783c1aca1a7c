#include "platform/engine/PresentPacing.h"

namespace engine {

void paceAfterPresent(FramePacer& pacer) {
    pacer.wait();
}

}  // namespace engine
