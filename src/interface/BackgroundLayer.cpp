/*
 * Moves a background by a share of the camera's travel and, when repeating, replaces its picture
 * with two child tiles. The first frame records the width and the starting points, then builds the
 * tiles. After each frame a layer sets its position from those starting points, while a tile
 * checks whether the camera has left it behind and jumps past its partner.
 */
#include "interface/BackgroundLayer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace {

// isParent is copied with the object: that is how a tile knows it is one.
const auto registration = engine::registerComponent<BackgroundLayer>("BackgroundLayer")
                              .field("parallaxFactor", &BackgroundLayer::parallaxFactor)
                              .field("isRepeating", &BackgroundLayer::isRepeating)
                              .field("isParent", &BackgroundLayer::isParent);

}  // namespace

void BackgroundLayer::onFirstFrame() {
    cam_ = engine::Camera::main(world());
    spriteRenderer = getComponent<engine::SpriteRenderer>();
    width_ = spriteRenderer ? spriteRenderer->bounds().size().x : 0;
    if (!isParent) return;

    spriteRenderers = {};
    const engine::Vec3 p = gameObject().position();
    startingPos_ = {p.x, p.y};
    if (engine::Camera* c = cam_.get()) {
        const engine::Vec3 cp = c->gameObject().position();
        camStartingPos_ = {cp.x, cp.y};
    }
    if (isRepeating) initRepeat();
}

void BackgroundLayer::initRepeat() {
    engine::GameObject& self = gameObject();
    const engine::Vec3 p = self.position();
    // The copies must carry false, or each would build tiles of its own on its first frame; the
    // layer takes its role back once they are made.
    isParent = false;
    std::array<engine::GameObject*, 2> tiles{};
    for (int i = 0; i < 2; ++i) {
        engine::GameObject& copy = world().instantiate(self);
        copy.name = "Repeater";
        // With a width of 20 the tiles start at x = -20 and x = 0.
        copy.setPosition({width_ * static_cast<float>(i - 1), p.y, p.z});
        spriteRenderers[static_cast<std::size_t>(i)] = copy.getComponent<engine::SpriteRenderer>();
        tiles[static_cast<std::size_t>(i)] = &copy;
    }
    // Parenting waits until both copies exist, otherwise the second copy would contain the first
    // tile.
    for (engine::GameObject* tile : tiles)
        tile->setParent(&self);
    // The children the layer had are drawn by the tiles' copies of them now.
    for (std::size_t i = 0; i < self.childCount(); ++i) {
        engine::GameObject& child = self.child(i);
        if (child.name != "Repeater") world().destroy(child);
    }
    isParent = true;
    for (std::size_t i = 0; i < 2; ++i) {
        if (BackgroundLayer* tile = tiles[i]->getComponent<BackgroundLayer>())
            tile->other = spriteRenderers[1 - i];
    }
    // The tiles draw the picture now, so the layer's own renderer would show it twice.
    if (engine::SpriteRenderer* own = spriteRenderer.get()) world().destroy(*own);
}

void BackgroundLayer::onAfterFrame() {
    // A tile made this frame has not had its first frame yet: it knows neither its width nor
    // the camera.
    if (!cam_) return;
    if (isParent)
        parallaxEffect();
    else if (isRepeating)
        repeatingEffect();
}

void BackgroundLayer::parallaxEffect() {
    const engine::Camera* c = cam_.get();
    if (!c) return;
    const engine::Vec3 cp = c->gameObject().position();
    engine::GameObject& self = gameObject();
    const float z = self.position().z;
    // Worked out from the starting points rather than added up, so no error builds up: with a
    // factor of 0.5, a camera 10 units from its start puts the layer 5 from its own.
    self.setPosition({startingPos_.x + (cp.x - camStartingPos_.x) * parallaxFactor,
                      startingPos_.y + (cp.y - camStartingPos_.y) * parallaxFactor, z});
}

void BackgroundLayer::repeatingEffect() {
    const engine::Camera* c = cam_.get();
    const engine::SpriteRenderer* o = other.get();
    if (!c || !o) return;
    engine::GameObject& self = gameObject();
    const engine::Vec3 p = self.position();
    const float d = c->gameObject().position().x - p.x;
    const float otherX = o->gameObject().position().x;
    // With a width of 20, tiles at -20 and 0 and the camera at 1, the left tile is 21 behind and
    // moves to 20.
    if (d > width_)
        self.setPosition({otherX + width_, p.y, p.z});
    else if (d < -width_)
        self.setPosition({otherX - width_, p.y, p.z});
}
