#include "interface/UIPlayerChaser.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiRect.h"

engine::Ref<UIPlayerChaser> UIPlayerChaser::instance;

namespace {

const auto registration = engine::registerComponent<UIPlayerChaser>("UIPlayerChaser")
                              .field("player", &UIPlayerChaser::player)
                              .field("cam", &UIPlayerChaser::cam)
                              .field("offset", &UIPlayerChaser::offset);

}  // namespace

void UIPlayerChaser::onCreate() {
    engine::claimNewestInstance(instance, this);
}

void UIPlayerChaser::onFrame() {
    engine::GameObject* figure = player.get();
    engine::Camera* camera = cam.get();
    if (!figure || !camera) return;
    // An element is where its canvas last laid it out: its pivot, in pixels from the
    // bottom-left as the camera counts them.
    const auto* ui = getComponent<engine::UiRect>();
    if (!ui || ui->screenRect().empty()) return;
    const engine::ScreenRect& r = ui->screenRect();
    const engine::Vec2 screen = camera->screenSize();
    const engine::Vec3 pivot{r.x + ui->pivot.x * r.width,
                             screen.y - (r.y + (1 - ui->pivot.y) * r.height), 0};
    const engine::Vec3 target = camera->screenToWorldPoint(pivot);
    const engine::Vec3 at = figure->position();
    // Held to 1 so that a long frame lands on the place instead of overshooting it.
    const float t = std::clamp(10.0f * static_cast<float>(world().clock().deltaTime()), 0.0f, 1.0f);
    figure->setPosition({at.x + (target.x + offset - at.x) * t, at.y, at.z});
}
