/*
 * Frees decoded sprite pixels in two passes: a walk over the scenes' object trees gathers the
 * sprites that component fields hold, then the loaded sprites outside that set are released and
 * counted. The tight mode leaves out the walk and judges by the last frame's drawing instead. The
 * set holds bare pointers and lives for one call.
 */
#include "platform/engine/PixelRelease.h"

#include <memory>
#include <unordered_set>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/render/Sprite.h"

namespace engine {

namespace {

using Held = std::unordered_set<const Sprite*>;

void collect(const GameObject& object, Held& held) {
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Component& c = object.component(i);
        const ComponentType* type = c.type();
        if (!type) continue;
        type->forEachField([&](const FieldInfo& field) {
            const auto* sprite = field.in<std::shared_ptr<Sprite>>(c);
            if (sprite && *sprite) held.insert(sprite->get());
        });
    }
    for (std::size_t i = 0; i < object.childCount(); ++i)
        collect(object.child(i), held);
}

}  // namespace

PixelRelease releaseUnusedPixels(World& world, bool tight) {
    Held held;
    if (!tight) {
        for (const Scene* scene : world.scenes()) {
            for (const auto& root : scene->roots)
                collect(*root, held);
        }
    }
    PixelRelease released;
    world.resources().forEachLoaded<Sprite>([&](const Sprite& sprite) {
        if (!sprite.hasPixels()) return;
        if (tight ? sprite.drawnInLastFrame() : held.contains(&sprite)) return;
        ++released.sprites;
        // Measured before the release, while the pixels are still there to count.
        released.bytes += sprite.pixelBytes();
        sprite.releasePixels();
    });
    return released;
}

}  // namespace engine
