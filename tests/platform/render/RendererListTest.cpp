/*
 * Checks that renderers of destroyed objects leave the render system's list during a step, even
 * when nothing is drawn. Each round makes 20 sprites, steps, destroys them and steps again; if
 * only drawing cleared the list, 50 rounds would leave 1000 extra entries.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"

namespace {

// A headless run that never draws still lets its dead sprites go.
TEST(RendererList, DestroyedRenderersLeaveWithoutADraw) {
    engine::Engine engine{engine::EngineSettings{}};
    engine.setDrawing(false);
    engine::World& world = engine.world();
    engine::RenderSystem& render = world.render();
    const std::size_t before = render.rendererCount();
    for (int round = 0; round < 50; ++round) {
        std::vector<engine::GameObject*> made;
        for (int i = 0; i < 20; ++i) {
            engine::GameObject& o = world.createObject("sprite");
            o.addComponent<engine::SpriteRenderer>();
            made.push_back(&o);
        }
        engine.step();
        for (engine::GameObject* o : made)
            world.destroy(*o);
        engine.step();
    }
    EXPECT_EQ(render.rendererCount(), before);
    // Confirms that no draw did the clearing.
    EXPECT_EQ(render.framesDrawn(), 0u);
}

}  // namespace
