/*
 * Lists a renderer with its world's render system when it is created, takes it off when it is
 * destroyed, and turns world points into the pixels it draws at.
 */
#include "platform/render/Renderer2D.h"

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"

namespace engine {

Vec2 DrawContext::toPixels(Vec3 world) const {
    const Vec3 p = camera->worldToScreenPoint(world);
    // The camera's y grows upward and SDL's downward: on a screen 600 pixels high, 100 becomes
    // 500.
    return {p.x, screenHeight - p.y};
}

float Renderer2D::depth() const {
    return gameObject().position().z;
}

void Renderer2D::onCreate() {
    RenderSystem& system = world().render();
    // Taken before the renderer is listed, so the system never holds one without its index.
    creationIndex_ = system.nextCreationIndex();
    system.addRenderer(*this);
}

void Renderer2D::onDestroy() {
    world().render().removeRenderer(*this);
}

namespace {
const auto registration = registerComponent<Renderer2D>("Renderer2D")
                              .field("sortingOrder", &Renderer2D::sortingOrder)
                              .field("layer", &Renderer2D::layer);
}  // namespace

}  // namespace engine
