#include "platform/render/Camera.h"

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace engine {

Camera* Camera::main(World& world) {
    Camera* best = nullptr;
    for (const Ref<Camera>& c : world.render().cameras()) {
        Camera* cam = c.get();
        if (!cam || !cam->isActiveAndEnabled()) continue;
        if (cam->gameObject().tag == "MainCamera") return cam;
        // The strict comparison keeps the earlier camera when two share the lowest depth.
        if (!best || cam->depth < best->depth) best = cam;
    }
    return best;
}

Vec2 Camera::screenSize() const {
    return world().render().size();
}

float Camera::pixelsPerUnit() const {
    return orthographicSize > 0 ? screenSize().y / (2.0f * orthographicSize) : 1.0f;
}

Camera::Projection Camera::projection() const {
    return {gameObject().position(), pixelsPerUnit(), screenSize()};
}

Vec3 Camera::worldToScreenPoint(Vec3 w) const {
    return projection().point(w);
}

Vec3 Camera::screenToWorldPoint(Vec3 p) const {
    const Vec2 s = screenSize();
    const float ppu = pixelsPerUnit();
    const Vec3 c = gameObject().position();
    return {(p.x - s.x * 0.5f) / ppu + c.x, (p.y - s.y * 0.5f) / ppu + c.y, c.z + p.z};
}

void Camera::onCreate() {
    world().render().addCamera(*this);
}
void Camera::onDestroy() {
    world().render().removeCamera(*this);
}

namespace {
const auto registration = registerComponent<Camera>("Camera")
                              .field("orthographicSize", &Camera::orthographicSize)
                              .field("backgroundColor", &Camera::backgroundColor)
                              .field("clear", &Camera::clear)
                              .field("depth", &Camera::depth)
                              .field("cullingMask", &Camera::cullingMask);
}  // namespace

}  // namespace engine
