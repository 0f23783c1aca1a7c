#include "interface/Rotate.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace {

const auto registration = engine::registerComponent<Rotate>("Rotate")
                              .field("speed", &Rotate::speed)
                              .field("side", &Rotate::side)
                              .field("limited", &Rotate::limited)
                              .field("maxAngle", &Rotate::maxAngle)
                              .field("minAngle", &Rotate::minAngle);

}  // namespace

void Rotate::onFrame() {
    engine::GameObject& o = gameObject();
    const auto dt = static_cast<float>(world().clock().deltaTime());
    engine::Vec3 e = o.eulerAngles();
    e.z += 10.0f * dt * speed * static_cast<float>(side);
    o.setEulerAngles(e);
    if (!limited) return;
    // Read back in [0, 360): angles below 180 are the upper half of the swing, the rest the
    // lower half written as 360 less their size.
    const float z = o.eulerAngles().z;
    if (z < 180 && z > maxAngle) {
        side = -side;
        o.setEulerAngles({0, 0, maxAngle});
    } else if (z >= 180 && z < minAngle) {
        side = -side;
        o.setEulerAngles({0, 0, minAngle});
    }
}
