/*
 * Runs one pop-up slot through its scale: init starts or restarts it with a deadline one second
 * ahead, and onFrame eases the scale up until that deadline and down towards zero after it. Both
 * read the world's game clock, so slowed time stretches the whole animation.
 */
#include "interface/FloatingText.h"

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/ui/Label.h"

namespace {

const auto registration = engine::registerComponent<FloatingText>("FloatingText")
                              .field("isImage", &FloatingText::isImage)
                              .field("scale", &FloatingText::scale)
                              .operation("init", &FloatingText::init);

}  // namespace

void FloatingText::takeLabel() {
    if (!isImage && !text) text = getComponent<engine::Label>();
}

void FloatingText::onFirstFrame() {
    takeLabel();
}

void FloatingText::init(const std::string& newText) {
    constexpr std::size_t kKeptTexts = 8;
    ++starts;
    recentTexts.push_back(newText);
    if (recentTexts.size() > kKeptTexts) recentTexts.pop_front();
    active = true;
    lifeTime = world().clock().time() + 1.0;
    // A picture slot keeps its current scale, so a restart in mid-shrink grows on from there; only
    // text slots drop back to 0.1.
    if (isImage) {
        gameObject().setAsLastSibling();
        return;
    }
    // The slot may be asked for before its first frame; the label is taken then.
    takeLabel();
    if (engine::Label* label = text.get()) {
        if (label->text != newText) label->setText(newText);
        label->color = {0, 0, 0, 1};
    }
    gameObject().setLocalScale({0.1f, 0.1f, 0});
}

void FloatingText::onFrame() {
    if (!active) return;
    const auto dt = static_cast<float>(world().clock().deltaTime());
    engine::Vec3 s = gameObject().localScale();
    if (world().clock().time() < lifeTime) {
        if (s.x < scale) {
            // Each frame covers a share of the remaining gap: from 0.1 towards 1 with dt 0.02 the
            // share is 0.08, giving 0.172.
            s = {engine::lerp(s.x, scale, 4 * dt), engine::lerp(s.y, scale, 4 * dt), 0};
            gameObject().setLocalScale(s);
        }
    } else if (s.x > 0) {
        s = {engine::lerp(s.x, 0, 10 * dt), engine::lerp(s.y, 0, 10 * dt), 0};
        gameObject().setLocalScale(s);
    }
}
