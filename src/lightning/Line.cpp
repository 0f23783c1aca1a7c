/*
 * Turns two end points and a thickness into the scale, rotation and position of three sprites.
 * Draw scales the body first, because the scaled length then places the body and the end cap along
 * the line from A. Nothing updates itself: changed end points or thickness show only after another
 * Draw, while SetColor takes effect on its own.
 */
#include "lightning/Line.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/render/SpriteRenderer.h"

namespace {

const auto registration = engine::registerComponent<Line>("Line")
                              .field("A", &Line::A)
                              .field("B", &Line::B)
                              .field("Thickness", &Line::Thickness)
                              .field("StartCapChild", &Line::StartCapChild)
                              .field("LineChild", &Line::LineChild)
                              .field("EndCapChild", &Line::EndCapChild);

constexpr float kDegrees = 57.29578f;
constexpr float kRadians = 0.017453292f;
constexpr float kUnitsPerPixel = 0.01f;

engine::SpriteRenderer* rendererOf(const engine::Ref<engine::GameObject>& child) {
    engine::GameObject* object = child.get();
    return object ? object->getComponent<engine::SpriteRenderer>() : nullptr;
}

float rectWidth(const engine::SpriteRenderer* renderer) {
    return renderer && renderer->sprite ? static_cast<float>(renderer->sprite->width()) : 0.0f;
}

}  // namespace

void Line::SetColor(engine::Color color) {
    for (const engine::Ref<engine::GameObject>* child :
         {&StartCapChild, &LineChild, &EndCapChild}) {
        if (engine::SpriteRenderer* r = rendererOf(*child)) r->color = color;
    }
}

void Line::Draw() {
    engine::GameObject* startCap = StartCapChild.get();
    engine::GameObject* body = LineChild.get();
    engine::GameObject* endCap = EndCapChild.get();
    if (!startCap || !body || !endCap) return;
    const engine::Vec2 d = B - A;
    const float angle = std::atan2(d.y, d.x) * kDegrees;

    const float bodyWidth = rectWidth(rendererOf(LineChild));
    engine::Vec3 bodyScale = body->localScale();
    // A length of 3 units with a body 50 pixels wide gives 3 / 50 * 100 = 6, since the unscaled
    // sprite is 0.5 units wide. A missing or empty sprite gets scale 0 rather than a division by
    // zero.
    bodyScale.x = bodyWidth > 0 ? d.length() / bodyWidth * 100.0f : 0.0f;
    bodyScale.y = Thickness;
    body->setLocalScale(bodyScale);
    for (engine::GameObject* cap : {startCap, endCap}) {
        engine::Vec3 s = cap->localScale();
        s.y = Thickness;
        cap->setLocalScale(s);
    }

    body->setEulerAngles({0, 0, angle});
    startCap->setEulerAngles({0, 0, angle});
    endCap->setEulerAngles({0, 0, angle + 180.0f});

    const float c = std::cos(angle * kRadians);
    const float s = std::sin(angle * kRadians);
    // Still in pixels: scale 6 on 50 pixels gives 150, which placeAt turns into 1.5 units.
    const float half = bodyScale.x * bodyWidth * 0.5f;
    const auto placeAt = [&](engine::GameObject& sprite, float along) {
        const float z = sprite.position().z;
        sprite.setPosition({A.x + along * kUnitsPerPixel * c, A.y + along * kUnitsPerPixel * s, z});
    };
    placeAt(*body, half);
    // The start cap's centre lies half its own width behind A, hence the minus sign; the end cap's
    // lies half its width beyond B.
    placeAt(*startCap, -(startCap->localScale().x * rectWidth(rendererOf(StartCapChild)) * 0.5f));
    placeAt(*endCap,
            2.0f * half + endCap->localScale().x * rectWidth(rendererOf(EndCapChild)) * 0.5f);
}
