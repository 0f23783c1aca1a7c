/*
 * Gathers the sprites of the bolts into one batch, first those of the branch lightnings and then
 * the active ones of the pool, and draws them together through the lightning camera. The batch is
 * rebuilt on each call from the owner's lists, which are only read. Empty handles and inactive
 * objects are passed over at each level, so a bolt that is already gone costs nothing but its
 * check.
 */
#include "lightning/LightningLayer.h"

#include <optional>

#include "lightning/BranchLightning.h"
#include "lightning/DemoScript.h"
#include "lightning/LightningBolt.h"
#include "lightning/Line.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/SpriteRenderer.h"

namespace {

// Adds the visible sprites of one bolt; a null bolt adds none. Whether a sprite's renderer is
// enabled is not asked, since the line template leaves them disabled on purpose.
void addBolt(engine::QuadBatch& batch, const LightningBolt* bolt, const engine::DrawContext& ctx,
             unsigned cullingMask) {
    if (!bolt || !bolt->gameObject().activeInHierarchy()) return;
    for (const engine::Ref<Line>& segment : bolt->ActiveLineObj) {
        const Line* line = segment.get();
        if (!line || !line->gameObject().activeInHierarchy()) continue;
        // Its three sprites are its children: where the line is is worked out once for them.
        std::optional<engine::Affine> lineToWorld;
        for (const engine::Ref<engine::GameObject>* child :
             {&line->StartCapChild, &line->LineChild, &line->EndCapChild}) {
            const engine::GameObject* object = child->get();
            if (!object || !object->activeInHierarchy()) continue;
            const auto* sprite = object->getComponent<engine::SpriteRenderer>();
            // Comes before the shift below, which is undefined for a negative count or one of 32
            // and more.
            if (!sprite || sprite->layer < 0 || sprite->layer > 31) continue;
            // The mask has one bit per layer: a sprite on layer 5 is drawn only if bit 5, the
            // value 32, is set.
            if (!(cullingMask & (1u << static_cast<unsigned>(sprite->layer)))) continue;
            // The line's transform is the parent transform of its direct children only; a sprite
            // that hangs elsewhere is added without it.
            if (object->parent() != &line->gameObject()) {
                batch.add(*sprite, ctx);
                continue;
            }
            // Left until the first sprite that passes the checks, so a line with nothing to show
            // never works out its transform.
            if (!lineToWorld) lineToWorld = line->gameObject().localToWorld();
            batch.add(*sprite, ctx, *lineToWorld);
        }
    }
}

}  // namespace

void LightningLayer::drawScreen(engine::DrawList& list, std::uint64_t target,
                                engine::Vec2 screenSize) {
    const engine::Camera* camera = owner_.lightningCam.get();
    if (!camera || !camera->isActiveAndEnabled()) return;
    const engine::DrawContext ctx{&list, target, camera, screenSize.x, screenSize.y};
    const auto mask = static_cast<unsigned>(camera->cullingMask);
    // The batch outlives the call, so what the last one gathered has to go before new sprites are
    // added.
    batch_.clear();
    for (const engine::Ref<BranchLightning>& branch : owner_.branchesObj) {
        const BranchLightning* b = branch.get();
        if (!b) continue;
        for (const engine::Ref<LightningBolt>& bolt : b->boltsObj)
            addBolt(batch_, bolt.get(), ctx, mask);
    }
    for (const engine::Ref<LightningBolt>& bolt : owner_.activeBoltsObj)
        addBolt(batch_, bolt.get(), ctx, mask);
    batch_.draw(ctx, list.software());
}
