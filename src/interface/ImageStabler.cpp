/*
 * Sets the object's rotation back to zero every frame, undoing any turn gained since.
 */
#include "interface/ImageStabler.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

namespace {
const auto registration = engine::registerComponent<ImageStabler>("ImageStabler");
}  // namespace

void ImageStabler::onFrame() {
    gameObject().setEulerAngles({0, 0, 0});
}
