/*
 * Drives two overlay images, either of which may be unset. A flash sets the colour and the fading
 * speed, and the frame update lowers the opacity until the image is clear. Switching the tint also
 * starts a flash in the same colour, so both share that path.
 */
#include "interface/CameraManager.h"

#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"

engine::Ref<CameraManager> CameraManager::instance;

namespace {

const auto registration = engine::registerComponent<CameraManager>("CameraManager")
                              .field("blackFlash", &CameraManager::blackFlash)
                              .field("flashSpeed", &CameraManager::flashSpeed)
                              .field("grayscaleSubstitude", &CameraManager::grayscaleSubstitude);

}  // namespace

void CameraManager::onCreate() {
    engine::claimNewestInstance(instance, this);
}

// A newer manager may already have claimed the instance, and its claim must survive the end of
// this one.
void CameraManager::onDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void CameraManager::flash(engine::Color color, float speed) {
    flashSpeed = speed;
    if (engine::Image* f = blackFlash.get()) f->color = color;
}

void CameraManager::toggleGrayscale(bool on, engine::Color color) {
    if (engine::Image* tint = grayscaleSubstitude.get()) {
        tint->gameObject().setActive(on);
        tint->color = color;
    }
    // Runs when the tint goes off as well as on; at speed 2 an opaque colour clears in half a
    // second.
    flash(color, 2);
}

void CameraManager::onFrame() {
    engine::Image* f = blackFlash.get();
    if (!f || f->color.a <= 0) return;
    f->color.a -= flashSpeed * static_cast<float>(world().clock().deltaTime());
    if (f->color.a < 0) f->color = {0, 0, 0, 0};
}

engine::Color CameraManager::flashColor() const {
    const engine::Image* f = blackFlash.get();
    return f ? f->color : engine::Color{0, 0, 0, 0};
}

bool CameraManager::tintShown() const {
    const engine::Image* tint = grayscaleSubstitude.get();
    return tint && tint->gameObject().activeSelf();
}

engine::Color CameraManager::tintColor() const {
    const engine::Image* tint = grayscaleSubstitude.get();
    return tint ? tint->color : engine::Color{0, 0, 0, 0};
}
