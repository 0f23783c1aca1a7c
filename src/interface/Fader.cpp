/*
 * Runs one fade through static state: a call to fade sets the direction, speed, colour and level,
 * and the frame update of the component moves the image's opacity until it ends. A new call
 * overwrites a fade in progress.
 */
#include "interface/Fader.h"

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"

engine::Ref<engine::Image> Fader::fader;
bool Fader::fading = false;
bool Fader::fadeIn = false;
float Fader::fadeSpeed = 1;
engine::Color Fader::color{0, 0, 0, 1};
int Fader::level = 0;

namespace {

const auto registration = engine::registerComponent<Fader>("Fader");

}  // namespace

void Fader::onCreate() {
    fader = getComponent<engine::Image>();
    gameObject().setAsLastSibling();
    gameObject().setActive(false);
}

void Fader::fade(float speed, engine::Color fadeColor, bool in, int sceneLevel) {
    engine::Image* image = fader.get();
    fading = true;
    if (image) image->gameObject().setActive(true);
    fadeSpeed = speed;
    color = fadeColor;
    fadeIn = in;
    level = sceneLevel;
    // The opacity starts at the end opposite to the target: clear when darkening, opaque when
    // brightening.
    if (image) image->color = {fadeColor.r, fadeColor.g, fadeColor.b, in ? 0.0f : 1.0f};
}

void Fader::onFrame() {
    engine::Image* image = fader.get();
    if (!fading || !image) return;
    engine::Color& c = image->color;
    const float step = fadeSpeed * static_cast<float>(world().clock().deltaTime());
    if (fadeIn) {
        if (c.a >= 1) {
            // Cleared before the load because the static flag outlives the scene, and the next
            // fader would find it still set.
            fading = false;
            world().loadScene(level, engine::LoadMode::Alone);
            return;
        }
        c.a += step;
    } else {
        if (c.a <= 0) {
            c.a = 0;
            image->gameObject().setActive(false);
            fading = false;
            return;
        }
        c.a -= step;
    }
}
