/*
 * Computes where an interface element lies on the screen. layoutIn does the arithmetic for one
 * rectangle inside its parent; placed climbs to the canvas and applies layoutIn on the way back
 * down, which is how currentScreenRect answers without waiting for a canvas frame. The fields are
 * registered at the end for loading.
 */
#include "platform/ui/UiRect.h"

#include <cmath>

#include <optional>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Canvas.h"

namespace engine {

void UiRect::fillParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

ScreenRect UiRect::layoutIn(const ScreenRect& parent, Vec2 scale, Vec2 own) const {
    // Worked with y up from the parent's bottom-left, then turned over into screen rows.
    const float minX = parent.width * anchorMin.x, maxX = parent.width * anchorMax.x;
    const float minY = parent.height * anchorMin.y, maxY = parent.height * anchorMax.y;
    // The object's own scale multiplies the whole size, the stretch between the anchors included,
    // but not anchoredPosition below, so scaling leaves the pivot where it is.
    const float width = (maxX - minX + sizeDelta.x * scale.x) * own.x;
    const float height = (maxY - minY + sizeDelta.y * scale.y) * own.y;
    const float pivotX = minX + (maxX - minX) * pivot.x + anchoredPosition.x * scale.x;
    const float pivotY = minY + (maxY - minY) * pivot.y + anchoredPosition.y * scale.y;
    const float left = pivotX - width * pivot.x;
    const float bottom = pivotY - height * pivot.y;
    // With an 800 by 600 parent at the origin, default anchors, pivot and size, and scale 2, width
    // and height are 200, left is 300 and bottom 200, so y becomes 600 - 200 - 200 = 200.
    return {parent.x + left, parent.bottom() - bottom - height, width, height};
}

Vec2 UiRect::ownScale(const GameObject& object) {
    const Vec3 s = object.localScale();
    return {std::fabs(s.x), std::fabs(s.y)};
}

namespace {

// Null when `rect` is not laid out: not under an active canvas through UiRects all the way.
// `scale` comes back as the screen pixels per reference pixel below `rect`.
std::optional<ScreenRect> placed(const UiRect& rect, Vec2& scale) {
    const GameObject& self = rect.gameObject();
    if (!self.activeInHierarchy()) return std::nullopt;
    if (const Canvas* canvas = self.getComponent<Canvas>()) {
        if (!canvas->isActiveAndEnabled()) return std::nullopt;
        scale = {canvas->scale(), canvas->scale()};
        return canvas->screenRect();
    }
    const GameObject* parent = self.parent();
    if (!parent) return std::nullopt;
    std::optional<ScreenRect> outer;
    // Asked before UiRect, so a parent holding both counts as the canvas and gives the whole
    // screen.
    if (const Canvas* canvas = parent->getComponent<Canvas>()) {
        if (canvas->isActiveAndEnabled()) outer = canvas->screenRect();
        scale = {canvas->scale(), canvas->scale()};
    } else if (const UiRect* above = parent->getComponent<UiRect>()) {
        outer = placed(*above, scale);
    }
    if (!outer) return std::nullopt;
    const Vec2 own = UiRect::ownScale(self);
    const ScreenRect r = rect.layoutIn(*outer, scale, own);
    // Multiplied in after layoutIn, for the children: at scale 3 and own scale 2 they get 6, while
    // this rectangle's anchoredPosition still counted at 3.
    scale = {scale.x * own.x, scale.y * own.y};
    return r;
}

}  // namespace

ScreenRect UiRect::currentScreenRect() const {
    Vec2 scale{1, 1};
    return placed(*this, scale).value_or(ScreenRect{});
}

namespace {
const auto registration = registerComponent<UiRect>("UiRect")
                              .field("anchorMin", &UiRect::anchorMin)
                              .field("anchorMax", &UiRect::anchorMax)
                              .field("pivot", &UiRect::pivot)
                              .field("anchoredPosition", &UiRect::anchoredPosition)
                              .field("sizeDelta", &UiRect::sizeDelta)
                              .field("blocksTouches", &UiRect::blocksTouches);
}  // namespace

}  // namespace engine
