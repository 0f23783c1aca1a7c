#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"

namespace engine {

namespace {

// How far content pulled `beyond` past its bounds actually goes: nearly all of a short pull,
// never more than the window's width however long the pull.
float giveWay(float beyond, float window) {
    if (!(window > 0)) return 0;
    const float k = 1.0f - 1.0f / (std::fabs(beyond) * 0.55f / window + 1.0f);
    return std::copysign(k * window, beyond);
}

// Moves `current` towards `target` like a critically damped spring taking about `smoothTime`
// seconds, carrying `velocity` from frame to frame.
float springTowards(float current, float target, float& velocity, float smoothTime, float dt) {
    const float omega = 2.0f / std::max(smoothTime, 1e-4f);
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float push = (velocity + omega * change) * dt;
    velocity = (velocity - omega * push) * decay;
    return target + (change + push) * decay;
}

// Moves this small are left undone, so that a spring or a glide ends rather than calling
// onMoved forever with nothing to see.
constexpr float kAtRest = 0.5f;  // reference pixels, or reference pixels per second for speeds

}  // namespace

float ScrollView::contentPosition() const {
    const UiRect* c = content.get();
    return c ? c->anchoredPosition.x : 0.0f;
}

void ScrollView::setContentPosition(float x) {
    UiRect* c = content.get();
    if (!c || c->anchoredPosition.x == x) return;
    c->anchoredPosition.x = x;
    lastPosition_ = x;
    seen_ = true;
    onMoved.invoke();
}

ScrollView::Bounds ScrollView::bounds() const {
    const UiRect* strip = content.get();
    const auto* window = getComponent<UiRect>();
    const auto* canvas = gameObject().getComponentInParent<Canvas>();
    if (!strip || !window || !canvas) return {};
    const float s = canvas->scale();
    const ScreenRect view = window->currentScreenRect();
    const ScreenRect at = strip->currentScreenRect();
    if (!(s > 0) || view.empty()) return {};
    // Screen pixels carry a few millionths of error; on a 256th of a pixel the strip comes to rest
    // exactly where the layout says.
    const auto snap = [](float v) { return std::round(v * 256.0f) / 256.0f; };
    Bounds b;
    b.window = view.width / s;
    b.highest = snap(strip->anchoredPosition.x - (at.x - view.x) / s);
    b.lowest = b.highest - snap(std::max(0.0f, at.width / s - b.window));
    return b;
}

float ScrollView::normalizedPosition() const {
    const Bounds b = bounds();
    const float range = b.highest - b.lowest;
    return range > 0 ? std::clamp((b.highest - contentPosition()) / range, 0.0f, 1.0f) : 0.0f;
}

void ScrollView::setNormalizedPosition(float position) {
    const Bounds b = bounds();
    setContentPosition(b.highest - std::clamp(position, 0.0f, 1.0f) * (b.highest - b.lowest));
}

void ScrollView::noticeOutsideMoves() {
    const UiRect* c = content.get();
    if (!c) return;
    const float x = c->anchoredPosition.x;
    if (!seen_) {
        lastPosition_ = x;
        seen_ = true;
        return;
    }
    if (x == lastPosition_) return;
    lastPosition_ = x;
    onMoved.invoke();
}

void ScrollView::drag(const PointerFrame& frame, float pointerX) {
    float x = contentStart_ + (pointerX - pointerStart_) / frame.scale;
    const Bounds b = bounds();
    if (const float overshoot = b.overshoot(x); overshoot != 0) {
        x += overshoot;
        if (elasticity > 0) x -= giveWay(overshoot, b.window);
    }
    const float before = contentPosition();
    setContentPosition(x);
    // Smoothed over a few frames, so that one uneven frame at the end of a flick does not decide
    // how far the content glides.
    if (frame.deltaTime > 0) {
        const float now = (contentPosition() - before) / frame.deltaTime;
        velocity_ += (now - velocity_) * std::min(1.0f, frame.deltaTime * 10.0f);
    }
}

void ScrollView::coast(float dt) {
    if (!content || !(dt > 0)) return;
    float x = contentPosition();
    const float overshoot = bounds().overshoot(x);
    if (overshoot != 0 && elasticity > 0) {
        const float target = x + overshoot;
        x = springTowards(x, target, velocity_, elasticity, dt);
        if (std::fabs(target - x) < kAtRest) {
            x = target;
            velocity_ = 0;
        }
    } else if (overshoot != 0) {
        x += overshoot;
        velocity_ = 0;
    } else if (inertia && velocity_ != 0) {
        velocity_ *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
        if (std::fabs(velocity_) < kAtRest) velocity_ = 0;
        x += velocity_ * dt;
    } else {
        velocity_ = 0;
    }
    setContentPosition(x);
}

void ScrollView::handlePointers(const PointerFrame& frame) {
    noticeOutsideMoves();
    const Touch* mine = nullptr;
    for (const Touch& t : frame.touches) {
        if (touch_ >= 0 ? t.id == touch_
                        : frame.interactable && t.phase == TouchPhase::Began && frame.hits(t)) {
            mine = &t;
            break;
        }
    }
    if (!mine || !frame.interactable) {
        touch_ = -1;
        dragging_ = false;
        coast(frame.deltaTime);
        return;
    }
    const float x = frame.toScreen(*mine).x;
    if (touch_ < 0) {
        touch_ = mine->id;
        pointerStart_ = x;
        contentStart_ = contentPosition();
        velocity_ = 0;  // a touch catches a gliding strip
    }
    if (!dragging_ && std::fabs(x - pointerStart_) >= dragThreshold * frame.scale) {
        dragging_ = true;
        for (Button* b : gameObject().getComponentsInChildren<Button>())
            b->cancelPress(touch_);
    }
    if (dragging_) drag(frame, x);
    if (mine->phase == TouchPhase::Ended) {
        touch_ = -1;
        dragging_ = false;
    }
}

void ScrollView::onDisable() {
    touch_ = -1;
    dragging_ = false;
    velocity_ = 0;
}

namespace {
const auto registration =
    registerComponent<ScrollView>("ScrollView")
        .field("content", &ScrollView::content)
        .field("inertia", &ScrollView::inertia)
        .field("decelerationRate", &ScrollView::decelerationRate)
        .field("elasticity", &ScrollView::elasticity)
        .field("dragThreshold", &ScrollView::dragThreshold)
        .field("clip", &ScrollView::clip)
        .field("onMoved", &ScrollView::onMoved)
        .operation("setContentPosition", &ScrollView::setContentPosition)
        .operation("setNormalizedPosition", &ScrollView::setNormalizedPosition)
        .operation("stopMovement", &ScrollView::stopMovement);
}  // namespace

}  // namespace engine
