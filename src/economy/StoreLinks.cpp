/*
 * Gives two promotion buttons a steady pulse and opens a market page when they are pressed. Both
 * compute their scale afresh each frame from the game clock through the same triangle wave, so no
 * animation state is kept and buttons created at different times pulse in step.
 */
#include "economy/StoreLinks.h"

#include <cmath>

#include "economy/MiscManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/services/OpenUri.h"

namespace {

const auto pingPongRegistration = engine::registerComponent<PingPong>("PingPong")
                                      .field("packageId", &PingPong::packageId)
                                      .operation("GoStorePage", &PingPong::GoStorePage);

const auto linkRegistration = engine::registerComponent<TarnixLink>("TarnixLink")
                                  .field("icon", &TarnixLink::icon)
                                  .field("packageId", &TarnixLink::packageId)
                                  .operation("OnClick", &TarnixLink::OnClick);

float gameSeconds(const engine::World& world) {
    return static_cast<float>(world.clock().time());
}

}  // namespace

float pingPong(float x, float length) {
    if (length <= 0) return 0;
    // For x 0.2 and length 0.15 the remainder is 0.2, its distance from 0.15 is 0.05, and the
    // result is 0.1 on the way down. `x` must not be negative, as fmod keeps the sign.
    return length - std::abs(std::fmod(x, 2 * length) - length);
}

void PingPong::onFrame() {
    // Scales between 1 and 1.15; dividing the time by 5 makes one full pulse last 0.3 * 5 = 1.5
    // seconds.
    const float s = 1 + pingPong(gameSeconds(world()) / 5, 0.15f);
    gameObject().setLocalScale({s, s, s});
}

void PingPong::GoStorePage() {
    engine::openUri(marketUri(packageId));
}

void TarnixLink::onFrame() {
    if (engine::GameObject* i = icon.get()) {
        // Between 1 and 1.1, with a full pulse each second.
        const float s = 1 + pingPong(gameSeconds(world()) / 5, 0.1f);
        i->setLocalScale({s, s, 1});
    }
}

void TarnixLink::OnClick() {
    engine::openUri(marketUri(packageId));
}
